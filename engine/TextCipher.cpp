/*
 * Turns texts into encrypted texts and back with key schedules built once, in the constructor.
 * Each call picks the schedule of its direction and passes the text to run_text, whose streams
 * run_block_stream works through with the method's own block routine. Calls after construction
 * only read the schedules.
 */
#include "engine/TextCipher.h"

#include <new>

#include "engine/BlockStream.h"
#include "engine/EncryptedText.h"
#include "platform/SecureMemory.h"

namespace sealwick {

namespace {

template <TMethod M>
class TKeyedTexts final : public TTextCipher {
    using Traits = TMethodTraits<M>;
    // Both directions sit in one struct, so a single secure allocation and a single release cover
    // them.
    struct TSchedules {
        typename Traits::Context encrypt;
        typename Traits::Context decrypt;
    };

public:
    explicit TKeyedTexts(const typename Traits::Key& key)
        : schedules_(new (secure_allocate(sizeof(TSchedules))) TSchedules{})
    {
        Traits::Init(key, schedules_->encrypt, TDirection::Encrypt);
        Traits::Init(key, schedules_->decrypt, TDirection::Decrypt);
    }
    // The size must match the one allocated in the constructor. No destructor of the contexts runs
    // here, so a Context must not own anything that needs one.
    ~TKeyedTexts() override { secure_free(schedules_, sizeof(TSchedules)); }
    TKeyedTexts(const TKeyedTexts&) = delete;
    TKeyedTexts& operator=(const TKeyedTexts&) = delete;

    std::string Encrypt(std::string_view text) const override
    {
        return Run(text, TDirection::Encrypt, schedules_->encrypt);
    }
    std::string Decrypt(std::string_view text) const override
    {
        return Run(text, TDirection::Decrypt, schedules_->decrypt);
    }

private:
    // Static, with the schedule passed in as const, so a call keeps no state in the object.
    static std::string Run(std::string_view text, TDirection direction, const typename Traits::Context& context)
    {
        return run_text(text, direction, [&](TStream& in, TStream& out) {
            run_block_stream(in, out, Traits::kBlockSize, direction, Traits::NearMemorySpeed(),
                             [&](std::uint8_t* data, std::size_t n) { Traits::Blocks(context, data, n, direction); });
        });
    }

    TSchedules* schedules_;
};

}  // namespace

template <TMethod M>
std::unique_ptr<TTextCipher> make_text_cipher(const typename TMethodTraits<M>::Key& key)
{
    return std::make_unique<TKeyedTexts<M>>(key);
}

// The template's body is visible only in this source file, so a method without an instantiation
// here fails to link.
template std::unique_ptr<TTextCipher> make_text_cipher<TMethod::Blowfish>(const TMethodTraits<TMethod::Blowfish>::Key&);
template std::unique_ptr<TTextCipher> make_text_cipher<TMethod::DES>(const TMethodTraits<TMethod::DES>::Key&);
template std::unique_ptr<TTextCipher>
make_text_cipher<TMethod::TripleDES>(const TMethodTraits<TMethod::TripleDES>::Key&);
template std::unique_ptr<TTextCipher> make_text_cipher<TMethod::Rijndael>(const TMethodTraits<TMethod::Rijndael>::Key&);

}  // namespace sealwick
