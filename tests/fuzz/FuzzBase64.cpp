// SwDecodeBase64 on any bytes: it decodes or raises "Invalid Base64
// Character", and what it decodes is Base64 in the strict sense.
#include <string>
#include <string_view>

#include "engine/EncryptedText.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace sealwick;

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string decode(const std::string& text)
{
    TMemoryStream in(text);
    in.SetPosition(0);
    TMemoryStream out;
    SwDecodeBase64(in, out);
    return out.ToString();
}

std::string encode(const std::string& bytes)
{
    TMemoryStream in(bytes);
    in.SetPosition(0);
    TMemoryStream out;
    SwEncodeBase64(in, out);
    return out.ToString();
}

// Every character of an accepted text is of the alphabet or "=", except the
// last of a group that already ended in "=", which is not decoded at all.
bool onlyAcceptedCharacters(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=' || kAlphabet.find(c) != std::string_view::npos)
            continue;
        const bool skippedLast = i % 4 == 3 && text[i - 1] == '=';
        if (!(skippedLast && c >= '+' && c <= 'z'))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    try {
        bytes = decode(text);
    } catch (const Exception& e) {
        FUZZ_REQUIRE(is_base64_error(e));
        return 0;
    }

    FUZZ_REQUIRE(text.size() % 4 == 0);
    FUZZ_REQUIRE(onlyAcceptedCharacters(text));
    // Each group gives one to three bytes.
    FUZZ_REQUIRE(bytes.size() <= text.size() / 4 * 3);
    FUZZ_REQUIRE(bytes.size() >= text.size() / 4);

    const std::string again = encode(bytes);
    if (text.find('=') == std::string::npos)
        FUZZ_REQUIRE(again == text);
    FUZZ_REQUIRE(decode(again) == bytes);
    return 0;
}
