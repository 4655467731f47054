// decrypt_text under each method and any password on any text: it delivers
// no more bytes than the text can hold or raises one of the two errors of
// malformed encrypted text. Encrypting any text and decrypting it again
// gives the text back.
#include <optional>
#include <string>

#include "engine/Operations.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace sealwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    // 4 stands for an index outside the four methods, which leaves every text
    // as it is.
    const std::optional<TMethod> method = method_of_index(input.Byte() % 5);
    const std::string password = input.Take(input.Byte() % 8 + 1);
    if (password.empty())
        return 0;
    const std::string text = input.Rest();

    try {
        const std::string plain = decrypt_text(password, text, method);
        if (!method) {
            FUZZ_REQUIRE(plain == text);
        } else {
            FUZZ_REQUIRE(text.size() % 4 == 0);
            FUZZ_REQUIRE(plain.size() <= text.size() / 4 * 3);
        }
    } catch (const Exception& e) {
        FUZZ_REQUIRE(method.has_value());
        FUZZ_REQUIRE(is_base64_error(e) || is_format_error(e));
    }

    FUZZ_REQUIRE(decrypt_text(password, encrypt_text(password, text, method), method) == text);
    return 0;
}
