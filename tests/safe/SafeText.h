// Builds the bytes of safe files through the engine, for tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Operations.h"
#include "safe/SafeFile.h"
#include "safe/ValidationTexts.h"
#include "tests/support/MethodPrint.h"

using namespace sealwick;

struct SafeKey {
    TMethod method;
    std::string password;

    std::string Enc(const std::string& text) const { return encrypt_text(password, text, method); }
};

using Items = std::vector<std::pair<std::string, std::string>>;

// One section in the saved layout.
inline std::string SectionText(const std::string& name, const std::string& value)
{
    return "[" + name + "]\r\nvalue=" + value + "\r\n\r\n";
}

// A whole safe in the saved layout, with the given validation texts.
inline std::string SafeText(const SafeKey& key, const Items& items = {},
                            const std::string& label = std::string(kValidationLabel),
                            const std::string& phrase = std::string(kValidationPhrase))
{
    std::string text = SectionText(key.Enc(label), key.Enc(phrase));
    for (const auto& [name, value] : items)
        text += SectionText(key.Enc(name), key.Enc(value));
    return text;
}

// What opening with the old password gives after a change of password:
// Rijndael's key is all zero bytes whatever the password, so any password
// still opens its safes.
inline TSafeFile::OpenResult OldPasswordResult(TMethod method)
{
    return method == TMethod::Rijndael ? TSafeFile::OpenResult::Opened : TSafeFile::OpenResult::InvalidPassword;
}

inline const std::vector<SafeKey>& AllMethods()
{
    static const std::vector<SafeKey> keys = {{TMethod::Blowfish, "secret"},
                                              {TMethod::DES, "pass1234"},
                                              {TMethod::TripleDES, "k"},
                                              {TMethod::Rijndael, "\xe9t\xe9"}};
    return keys;
}
