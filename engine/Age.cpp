/*
 * Builds the header and seals the payload chunks of age files, and reads the recipients they are
 * encrypted to. Recipient text goes through the Bech32 check and regrouping to a raw key, which
 * the caller puts in a TAgeTarget. The TAgeFile constructor then draws a file key, wraps it in a
 * stanza for the passphrase or for each recipient, authenticates the header and derives the
 * payload key. SealChunk uses only that payload key, so chunks can be sealed in any order once the
 * constructor has returned.
 */
#include "engine/Age.h"

#include <array>

#include "engine/EncryptedText.h"
#include "engine/Sodium.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Stream.h"

namespace sealwick {

namespace {

constexpr std::string_view kVersionLine = "age-encryption.org/v1\n";
constexpr std::string_view kScryptLabel = "age-encryption.org/v1/scrypt";
constexpr std::string_view kX25519Label = "age-encryption.org/v1/X25519";
constexpr std::size_t kFileKeyBytes = 16;
constexpr std::size_t kNonceBytes = 16;
// A stanza's body is wrapped by the file key under a key used once.
const std::string kZeroNonce(12, '\0');

// Base64 without padding, as age writes it.
std::string base64_unpadded(std::string_view bytes)
{
    TMemoryStream in(bytes);
    TMemoryStream out;
    SwEncodeBase64(in, out);
    std::string text = out.ToString();
    // A 16-byte salt encodes to 24 characters ending in "==", so 22 remain; a 32-byte key keeps 43
    // of 44.
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

// "-> TYPE ARGS\n" then the body wrapped at 64 columns, its last line
// shorter than 64 (so empty when the body fills its lines).
std::string stanza_of(std::string_view arguments, std::string_view body)
{
    std::string stanza = "-> " + std::string(arguments) + "\n";
    const std::string text = base64_unpadded(body);
    std::size_t at = 0;
    // A wrapped file key is 32 bytes, 43 characters, so the loop is skipped and one short line
    // follows. A 48-byte body would give one full line of 64 and then an empty one.
    for (; text.size() - at >= 64; at += 64)
        stanza += text.substr(at, 64) + "\n";
    stanza += text.substr(at) + "\n";
    return stanza;
}

// The file key sealed under a wrapping key.
std::string wrapped_file_key(const TSecret& fileKey, const TSecret& wrappingKey)
{
    // Sealing works in place and writes the tag behind the key, so the buffer is 16 + 16 bytes
    // from the start.
    TSecret body = TSecret::OfSize(kFileKeyBytes + kPoly1305TagBytes);
    std::copy(fileKey.Data(), fileKey.Data() + fileKey.Size(), body.Data());
    chacha20_poly1305_seal(body.Data(), kFileKeyBytes, kZeroNonce, wrappingKey.View());
    return std::string(body.View());  // the sealed key hides the file key
}

std::string scrypt_stanza(const TSecret& fileKey, const TSecret& passphrase, int workFactor)
{
    const std::string salt = random_bytes(16);
    // The fresh salt makes the wrapping key differ for each file even under the same passphrase,
    // which the fixed zero nonce depends on. Salt and work factor are written in the stanza
    // because the reader needs both to derive the key again.
    const TSecret key = scrypt(passphrase.View(), std::string(kScryptLabel) + salt, workFactor, 8, 1, 32);
    return stanza_of("scrypt " + base64_unpadded(salt) + " " + std::to_string(workFactor),
                     wrapped_file_key(fileKey, key));
}

std::string x25519_stanza(const TSecret& fileKey, const std::string& recipient)
{
    const TSecret ephemeral(random_bytes(kX25519Bytes));
    const TSecret share = x25519_public(ephemeral.View());
    const TSecret shared = x25519_shared(ephemeral.View(), recipient);
    // The HKDF salt is the ephemeral public key followed by the recipient's, in that order;
    // swapped, the recipient would derive another key. The ephemeral secret itself is never
    // written out.
    const TSecret key = hkdf_sha256(shared.View(), std::string(share.View()) + recipient, kX25519Label, 32);
    return stanza_of("X25519 " + base64_unpadded(share.View()), wrapped_file_key(fileKey, key));
}

// ---- Bech32 (BIP 173) -------------------------------------------------------

constexpr std::string_view kBech32Characters = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";

// Runs the BCH checksum of Bech32 over 5-bit values. The state stays within 30 bits: 25 are kept
// and shifted up by 5, and the 5 pushed out each select one generator entry. A string with a valid
// checksum leaves 1.
std::uint32_t Bech32Polymod(const std::vector<std::uint8_t>& values)
{
    constexpr std::array<std::uint32_t, 5> generator{0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};
    std::uint32_t check = 1;
    for (const std::uint8_t value : values) {
        const std::uint32_t top = check >> 25;
        check = ((check & 0x1ffffff) << 5) ^ value;
        for (std::size_t i = 0; i < generator.size(); ++i)
            if ((top >> i) & 1)
                check ^= generator[i];
    }
    return check;
}

// The human-readable part and the data's 5-bit groups of a Bech32 string
// whose checksum holds; none otherwise.
bool bech32_decode(std::string_view text, std::string& part, std::vector<std::uint8_t>& data)
{
    bool lower = false;
    bool upper = false;
    std::string folded;
    for (const char c : text) {
        if (c < 33 || c > 126)
            return false;
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::size_t separator = folded.rfind('1');
    // The last "1" separates, since the data alphabet has none while the part before it may. At
    // least six checksum characters must follow: with "age" the separator is at 3, so the text
    // needs 10 characters or more.
    if ((lower && upper) || separator == std::string::npos || separator == 0 || separator + 7 > folded.size())
        return false;
    part = folded.substr(0, separator);
    // The checksum covers the part spread into 5-bit values: all the high bits, a zero, then all
    // the low bits. An "a" (97) gives 3 and, after the zero, 1.
    std::vector<std::uint8_t> values;
    for (const char c : part)
        values.push_back(static_cast<std::uint8_t>(c) >> 5);
    values.push_back(0);
    for (const char c : part)
        values.push_back(static_cast<std::uint8_t>(c) & 31);
    data.clear();
    for (const char c : folded.substr(separator + 1)) {
        const std::size_t value = kBech32Characters.find(c);
        if (value == std::string_view::npos)
            return false;
        data.push_back(static_cast<std::uint8_t>(value));
    }
    values.insert(values.end(), data.begin(), data.end());
    if (Bech32Polymod(values) != 1)
        return false;
    // The length check above guarantees six groups here, so the subtraction cannot wrap.
    data.resize(data.size() - 6);  // the checksum
    return true;
}

// 5-bit groups to bytes; the padding left over must be under 5 bits of zeros.
bool bytes_of_groups(const std::vector<std::uint8_t>& groups, std::string& bytes)
{
    std::uint32_t accumulator = 0;
    int bits = 0;
    bytes.clear();
    for (const std::uint8_t group : groups) {
        // Old bits may run off the top of the accumulator: no more than 12 are pending at a time,
        // and only those are read.
        accumulator = (accumulator << 5) | group;
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    // A 32-byte key takes 52 groups, 260 bits, which leaves 4 padding bits that must be zero.
    return bits < 5 && (accumulator & ((1u << bits) - 1)) == 0;
}

}  // namespace

std::string age_recipient_key(std::string_view recipient)
{
    std::string part;
    std::vector<std::uint8_t> groups;
    std::string key;
    if (!bech32_decode(recipient, part, groups) || part != "age" || !bytes_of_groups(groups, key) ||
        key.size() != kX25519Bytes)
        throw Exception(fill_message(kNotAnAgeRecipient, {recipient}));
    return key;
}

std::vector<std::string> age_recipients_of_text(std::string_view text, const std::string& fileName)
{
    std::vector<std::string> keys;
    std::size_t lineNumber = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Without a final line feed, end is the text's size and the next start lies past it, which
        // ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // The carriage return goes first, because the trimming below knows only spaces and tabs
        // and would take an empty CRLF line for a recipient.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        const std::size_t last = line.find_last_not_of(" \t");
        try {
            keys.push_back(age_recipient_key(line.substr(first, last + 1 - first)));
        } catch (const Exception& e) {
            throw Exception(fileName + ", line " + std::to_string(lineNumber) + ": " + e.Message());
        }
    }
    if (keys.empty())
        throw Exception(fill_message(kNoRecipientIn, {fileName}));
    return keys;
}

TAgeFile::TAgeFile(const TAgeTarget& target)
{
    // The two tests are equal when both kinds are given or neither is, so one comparison refuses
    // both cases.
    if (target.passphrase.Empty() == target.recipientKeys.empty())
        throw Exception(kAgeTargetOneKind);
    const TSecret fileKey(random_bytes(kFileKeyBytes));
    std::string header(kVersionLine);
    if (!target.passphrase.Empty())
        header += scrypt_stanza(fileKey, target.passphrase, target.workFactor);
    for (const std::string& recipient : target.recipientKeys)
        header += x25519_stanza(fileKey, recipient);
    header += "---";
    // The MAC covers the header up to and including "---", without the space after it, so it must
    // be computed before that space is appended.
    const TSecret macKey = hkdf_sha256(fileKey.View(), "", "header", 32);
    header += " " + base64_unpadded(hmac_sha256_of(macKey.View(), {header}).View()) + "\n";
    const std::string nonce = random_bytes(kNonceBytes);
    // The payload key depends on this nonce, so the same bytes must stand in the preamble for a
    // reader to derive it.
    payloadKey_ = hkdf_sha256(fileKey.View(), nonce, "payload", 32);
    preamble_ = header + nonce;
}

void TAgeFile::SealChunk(std::uint64_t index, bool last, std::uint8_t* data, std::size_t size) const
{
    // An 11-byte big-endian counter, then the last chunk's flag.
    std::string nonce(12, '\0');
    // The lowest byte lands at position 10: index 258 gives 1 at position 9 and 2 at position 10.
    // An index must not be sealed twice with different data, as that would repeat a nonce under
    // the same key.
    for (int i = 10; i >= 0; --i, index >>= 8)
        nonce[static_cast<std::size_t>(i)] = static_cast<char>(index & 0xFF);
    nonce[11] = last ? '\x01' : '\x00';
    chacha20_poly1305_seal(data, size, nonce, payloadKey_.View());
}

}  // namespace sealwick
