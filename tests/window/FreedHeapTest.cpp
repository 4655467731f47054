// In the programs that show the window (glibc or MinGW, no sanitizers) a
// freed heap block holds zeros: the names and values that Qt and the C++
// library let go of, as they grow or go, leave no copy in the heap. The
// open safe keeps its item names in such ordinary strings, and Qt its
// texts.
#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/window/OwnMemory.h"

namespace {

#if defined(SEALWICK_WIPES_FREED_HEAP)
// A freed block, where it was and how long.
struct TFreed {
    const void* at;
    std::size_t bytes;
};

// Whether `bytes` still stand in the freed block, read into `into`, made
// before the block was freed.
bool StillThere(const TFreed& freed, std::string_view bytes, std::string& into)
{
    into.assign(freed.bytes, '\0');
    return OwnMemory::Read(reinterpret_cast<std::uintptr_t>(freed.at), into.data(), into.size()) != into.size() ||
           into.find(bytes) != std::string::npos;
}

std::string_view Utf16(const QString& text)
{
    return {reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2};
}

struct TCase {
    const char* what;
    bool utf16;
    // Makes a string holding the name (a name longer than a string keeps in
    // itself, or many short ones: its last 12 characters), lets it go or
    // grow, and says where it was.
    std::function<TFreed(const std::string& name)> run;
};
#endif

TEST(FreedHeap, StringsLetGoOfLeaveNoCopyOfTheirText)
{
#if !defined(SEALWICK_WIPES_FREED_HEAP)
    GTEST_SKIP() << "freed heap blocks are wiped only with glibc or MinGW, and without the sanitizers";
#else
    const std::vector<TCase> cases = {
        {"a std::string that goes", false,
         [](const std::string& name) {
             const std::string copy = name + name;
             return TFreed{copy.data(), copy.size()};
         }},
        {"a std::string that grows", false,
         [](const std::string& name) {
             std::string copy = name;
             copy.shrink_to_fit();
             const TFreed before{copy.data(), copy.size()};
             copy.append(4096, 'x');
             return before;
         }},
        {"a vector of short names that goes", false,
         [](const std::string& name) {
             std::vector<std::string> names;
             names.reserve(8);
             for (int i = 0; i < 8; ++i)
                 names.push_back(name.substr(name.size() - 12));
             return TFreed{names.data(), names.size() * sizeof(std::string)};
         }},
        {"a QString that goes", true,
         [](const std::string& name) {
             const QString copy = QString::fromStdString(name);
             return TFreed{copy.constData(), static_cast<std::size_t>(copy.size()) * 2};
         }},
        {"a QString that grows (realloc)", true,
         [](const std::string& name) {
             QString copy = QString::fromStdString(name);
             copy.squeeze();
             const TFreed before{copy.constData(), static_cast<std::size_t>(copy.size()) * 2};
             copy.append(QString(8192, u'x'));
             return before;
         }},
    };
    for (const TCase& test : cases) {
        const std::string name = std::string("item-name-") + test.what;
        // Its end: the heap writes its own links over a freed block's start.
        const std::string tail = name.substr(name.size() - 12);
        const std::string sought = test.utf16 ? std::string(Utf16(QString::fromStdString(tail))) : tail;
        std::string into;
        into.reserve(1 << 16);
        const TFreed freed = test.run(name);
        EXPECT_FALSE(StillThere(freed, sought, into)) << test.what;
    }
#endif
}

}  // namespace
