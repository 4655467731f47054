// The KeePass XML reader on any bytes: it reads or raises Exception, and
// what it reads, written out again, reads back to the same entries.
#include <string>

#include "platform/Exception.h"
#include "safe/KeePassXml.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace sealwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TKeePassContents first;
    try {
        first = ReadKeePassXml(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
        return 0;
    }
    // Everything read is XML text, so it can all be written.
    const TSecret written = WriteKeePassXml("group", first.entries);
    const TKeePassContents second = ReadKeePassXml(written.View());
    FUZZ_REQUIRE(second.entries.size() == first.entries.size());
    for (std::size_t i = 0; i < first.entries.size(); ++i) {
        FUZZ_REQUIRE(second.entries[i].title.View() == first.entries[i].title.View());
        FUZZ_REQUIRE(second.entries[i].value.View() == first.entries[i].value.View());
    }
    return 0;
}
