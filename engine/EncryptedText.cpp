// Encrypted text: bytes through the block stream, then Base64; and back.
#include "engine/EncryptedText.h"

namespace sealwick {

// Runs a text through streamProc in memory, with Base64 as the outer layer: encrypting encodes
// what the stream wrote, decrypting decodes everything first, so a bad character raises before
// streamProc is called.
std::string run_text(std::string_view text, TDirection direction,
                     const std::function<void(TStream&, TStream&)>& streamProc)
{
    TMemoryStream input(text);
    TMemoryStream output;
    if (direction == TDirection::Encrypt) {
        TMemoryStream blocks;
        blocks.Reserve(text.size() + 16);
        streamProc(input, blocks);
        blocks.SetPosition(0);
        // Four characters per started group of three bytes: 16 bytes reserve 18 / 3 * 4 = 24.
        output.Reserve((blocks.Size() + 2) / 3 * 4);
        SwEncodeBase64(blocks, output);
    } else {
        TMemoryStream blocks;
        blocks.Reserve(text.size() / 4 * 3);
        SwDecodeBase64(input, blocks);
        blocks.SetPosition(0);
        output.Reserve(static_cast<std::size_t>(blocks.Size()));
        streamProc(blocks, output);
    }
    return output.ToString();
}

}  // namespace sealwick
