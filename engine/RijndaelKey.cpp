/*
 * Reads the Rijndael key from the environment afresh on each call and decodes its hex digits to
 * bytes. An absent variable gives an empty string, while a malformed one raises, so a mistyped key
 * is never taken for no key.
 */
#include "engine/RijndaelKey.h"

#include <cstdlib>
#include <string_view>

#include "platform/Exception.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The messages say what is wrong without repeating any of the value: it is a key.
[[noreturn]] void malformed(const std::string& what)
{
    throw Exception(std::string(kRijndaelKeyVariable) + " " + what);
}

}  // namespace

bool rijndael_key_is_set()
{
    return std::getenv(kRijndaelKeyVariable) != nullptr;
}

std::string rijndael_key_setting()
{
    const char* value = std::getenv(kRijndaelKeyVariable);
    if (value == nullptr)
        return {};
    const std::string_view digits(value);
    if (digits.size() != 32 && digits.size() != 48 && digits.size() != 64)
        malformed("must hold 32, 48 or 64 hexadecimal digits (a 16-, 24- or 32-byte key), not " +
                  std::to_string(digits.size()) + " characters");
    std::string key(digits.size() / 2, '\0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int v = hex_value(digits[i]);
        if (v < 0) {
            // The digits decoded so far are key material, so they are wiped before the exception
            // leaves.
            secure_wipe(key.data(), key.size());
            malformed("holds a character that is not a hexadecimal digit at position " + std::to_string(i + 1));
        }
        // The first digit of a pair moves up four bits when the second arrives: "a3" gives 0x0a,
        // then 0xa3.
        key[i / 2] = static_cast<char>((key[i / 2] << 4) | v);
    }
    return key;
}

}  // namespace sealwick
