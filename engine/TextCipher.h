// Many texts under one key: the key schedule of each direction is made once
// and kept, where encrypt_text (engine/Operations.h) makes it for every text.
// A safe encrypts and decrypts a name or value at every step, and making the
// schedule cost more than the text itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ciphers/Methods.h"

namespace sealwick {

class TTextCipher {
public:
    virtual ~TTextCipher() = default;
    // The same texts as the method's text procedure (method_text) with the
    // key it was made with, and the same errors. Safe to call from several
    // threads at once.
    virtual std::string Encrypt(std::string_view text) const = 0;
    virtual std::string Decrypt(std::string_view text) const = 0;
};

// Both schedules of method M under `key`, held in secure memory
// (platform/SecureMemory.h) and wiped when the cipher dies.
template <TMethod M>
std::unique_ptr<TTextCipher> make_text_cipher(const typename TMethodTraits<M>::Key& key);

}  // namespace sealwick
