// Encrypted text: bytes through the block stream, then Base64; and back.
#include "engine/EncryptedText.h"

#include "engine/BlockStream.h"

namespace sealwick {

namespace {

// `streamProc(in, out, encrypt)` runs the cipher's block stream.
template <class StreamProc>
std::string runText(const std::string& text, bool encrypt, StreamProc streamProc)
{
    TMemoryStream input(text);
    TMemoryStream output;
    if (encrypt) {
        TMemoryStream blocks;
        blocks.Reserve(text.size() + 16);
        streamProc(input, blocks, true);
        blocks.SetPosition(0);
        output.Reserve((blocks.Size() + 2) / 3 * 4);
        SwEncodeBase64(blocks, output);
    } else {
        TMemoryStream blocks;
        blocks.Reserve(text.size() / 4 * 3);
        SwDecodeBase64(input, blocks);
        blocks.SetPosition(0);
        output.Reserve(static_cast<std::size_t>(blocks.Size()));
        streamProc(blocks, output, false);
    }
    return output.ToString();
}

}  // namespace

std::string BFEncryptStringEx(const std::string& text, const TKey128& key, bool encrypt)
{
    return runText(text, encrypt, [&](TStream& in, TStream& out, bool e) { BFEncryptStream(in, out, key, e); });
}

std::string DESEncryptStringEx(const std::string& text, const TKey64& key, bool encrypt)
{
    return runText(text, encrypt, [&](TStream& in, TStream& out, bool e) { DESEncryptStream(in, out, key, e); });
}

std::string TripleDESEncryptStringEx(const std::string& text, const TKey128& key, bool encrypt)
{
    return runText(text, encrypt, [&](TStream& in, TStream& out, bool e) { TripleDESEncryptStream(in, out, key, e); });
}

std::string RDLEncryptStringEx(const std::string& text, const void* key, std::int32_t keyLength, bool encrypt)
{
    return runText(text, encrypt,
                   [&](TStream& in, TStream& out, bool e) { RDLEncryptStream(in, out, key, keyLength, e); });
}

}  // namespace sealwick
