// Merging any bytes, as the file another program left, into an open safe
// that was changed since it read its file: the merge refuses and changes
// nothing, or it loses nothing the open safe held and says what it took.
// Merging the same file again brings nothing more.
#include <map>
#include <optional>
#include <string>

#include "engine/Operations.h"
#include "safe/SafeMerge.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace sealwick;

namespace {

const char* const kPassword = "fuzz";  // the seeds' password, Blowfish

using TStored = std::map<std::string, std::string>;  // name -> encrypted value

TSafeFile SafeOf(std::initializer_list<std::pair<const char*, const char*>> items)
{
    TSafeFile safe = TSafeFile::Create("merge.sfe", TMethod::Blowfish, kPassword);
    for (const auto& [name, value] : items)
        safe.Store(name, value);
    return safe;
}

TStored StoredOf(const TSafeFile& safe)
{
    TStored stored;
    for (const std::string& name : safe.Names())
        stored[name] = safe.StoredValue(name);
    return stored;
}

bool Listed(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& listed : names)
        if (listed == name)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string base = SafeOf({{"a", "1"}, {"b", "2"}, {"c", "3"}}).Text();
    const std::string theirs(reinterpret_cast<const char*>(data), size);
    TSafeFile ours = SafeOf({{"a", "1"}, {"b", "here"}, {"d", "new"}});
    const std::string before = ours.Text();
    const TStored held = StoredOf(ours);

    const auto report = MergeSafes(base, ours, theirs);
    if (!report) {
        FUZZ_REQUIRE(ours.Text() == before);
        return 0;
    }
    const TStored merged = StoredOf(ours);
    for (const auto& [name, value] : held) {
        if (Listed(report->removed, name)) {
            FUZZ_REQUIRE(merged.count(name) == 0);
            continue;
        }
        FUZZ_REQUIRE(merged.count(name) == 1);
        if (!Listed(report->changed, name))
            FUZZ_REQUIRE(merged.at(name) == value);
    }
    for (const auto& copy : report->bothChanged) {
        FUZZ_REQUIRE(merged.at(copy.name) == held.at(copy.name));
        FUZZ_REQUIRE(merged.count(copy.copyName) == 1 && held.count(copy.copyName) == 0);
    }
    for (const std::string& name : report->added)
        FUZZ_REQUIRE(merged.count(name) == 1);

    const auto again = MergeSafes(theirs, ours, theirs);
    FUZZ_REQUIRE(again && again->Empty());
    return 0;
}
