// Opening a safe from any bytes, under each method and the password the
// seeds were made with: it opens, refuses, or raises one of the errors of
// malformed encrypted text. A safe that opens saves and opens again with the
// same items and values, and opened for work on a few items it shows the
// same values.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "safe/SafeFile.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace sealwick;

namespace {

const char* const kPassword = "fuzz";  // the seeds' password
std::string folder;

void removeFolder()
{
    std::remove((folder + "/fuzz.sfe").c_str());
    ::rmdir(folder.c_str());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_REQUIRE(file.good());
}

// A safe file refused because a save would lose part of it.
bool is_damaged_safe_error(const Exception& e)
{
    return dynamic_cast<const ESafeFileDamaged*>(&e) != nullptr;
}

// The values of all items, or nothing when one of them does not decrypt.
std::optional<std::vector<std::string>> values(const TSafeFile& safe)
{
    std::vector<std::string> all;
    try {
        for (const std::string& name : safe.Names())
            all.push_back(safe.Show(name));
    } catch (const Exception& e) {
        FUZZ_REQUIRE(is_base64_error(e) || is_format_error(e) || is_damaged_safe_error(e));
        return std::nullopt;
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder in memory where there is one: every run writes a file.
    const char* base =
        ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string pattern = std::string(base) + "/sealwick-fuzz-XXXXXX";
    FUZZ_REQUIRE(::mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const TMethod method = *method_of_index(input.Byte() % 4);
    const std::string path = folder + "/fuzz.sfe";
    writeFile(path, input.Rest());

    std::optional<TSafeFile> safe;
    try {
        if (TSafeFile::Open(path, method, kPassword, safe) != TSafeFile::OpenResult::Opened) {
            FUZZ_REQUIRE(!safe);
            return 0;
        }
    } catch (const Exception& e) {
        FUZZ_REQUIRE(is_base64_error(e) || is_format_error(e) || is_damaged_safe_error(e));
        FUZZ_REQUIRE(!safe);
        return 0;
    }
    FUZZ_REQUIRE(safe.has_value());

    const auto before = values(*safe);
    const std::vector<std::string> names = safe->Names();
    if (before) {
        // Item by item before any listing, so that each look-up reads the
        // text as it is in the file.
        std::optional<TSafeFile> few;
        FUZZ_REQUIRE(TSafeFile::Open(path, method, kPassword, few, {}, nullptr,
                                     TSafeFile::NameDecryption::LookedUpInText) == TSafeFile::OpenResult::Opened);
        for (std::size_t i = 0; i < names.size(); ++i)
            FUZZ_REQUIRE(few->Show(names[i]) == (*before)[i]);
        FUZZ_REQUIRE(few->Names() == names);
    }
    safe->Save();
    std::optional<TSafeFile> again;
    FUZZ_REQUIRE(TSafeFile::Open(path, method, kPassword, again) == TSafeFile::OpenResult::Opened);
    FUZZ_REQUIRE(again->Names() == names);
    FUZZ_REQUIRE(values(*again) == before);
    return 0;
}
