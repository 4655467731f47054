/*
 * Turns a method and a password into a keyed component and runs one text, one file or a batch
 * through it. Each operation starts at create_cipher, which picks the component class for the
 * method and has keyed load its key. A null component means no method or an empty password: texts
 * then come back unchanged and file operations return without touching anything. Nothing is kept
 * between calls, so the component lives only as long as the operation that made it.
 */
#include "engine/Operations.h"

#include <algorithm>

#include "engine/AgeConvert.h"
#include "engine/RijndaelKey.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

// The password's bytes, then its terminating zero and zero fill; a password
// as long as the key or longer gives only its first bytes.
template <class Key>
void fill_key(Key& key, std::string_view password)
{
    // Needed because callers pass a key declared without a value, and the copy below writes only
    // the password's length. With a 16-byte key, a 5-character password leaves 11 zeros, while a
    // 20-character one gives its first 16 bytes.
    key.fill(0);
    std::copy_n(password.begin(), std::min(password.size(), key.size()), key.begin());
}

template <class Component>
std::unique_ptr<TSwCipher> keyed(std::string_view password)
{
    auto component = std::make_unique<Component>();
    typename Component::Key key;
    // Set up before the key is filled, so the local copy is covered from its first byte, even if
    // SetKey raises.
    WipeOnExit wipe(key);
    fill_key(key, password);
    component->SetKey(key);
    return component;
}

// Method 3 never takes its key from the password: the setting gives it, or
// else the component keeps key length 0 (16 zero bytes), as every existing
// Rijndael file expects.
template <>
std::unique_ptr<TSwCipher> keyed<TSwRijndael>(std::string_view password)
{
    auto component = std::make_unique<TSwRijndael>();
    TKey256 key;
    WipeOnExit wipeKey(key);
    std::string setting = rijndael_key_setting();
    // Empty means the variable is absent: one that is present but blank raises in
    // rijndael_key_setting instead.
    if (setting.empty()) {
        // SetKeySize is not called on this path, so the key length stays 0 and these bytes do not
        // become the key.
        fill_key(key, password);
    } else {
        // The size must be set before SetKey, which copies only as many bytes as the current key
        // length. The setting is 16, 24 or 32 bytes by now, so the last case is 16.
        component->SetKeySize(setting.size() == 32 ? ks256 : setting.size() == 24 ? ks192 : ks128);
        fill_key(key, setting);
        secure_wipe(setting.data(), setting.size());
    }
    component->SetKey(key);
    return component;
}

}  // namespace

std::unique_ptr<TSwCipher> create_cipher(std::optional<TMethod> method, std::string_view password)
{
    if (password.empty() || !method)
        return nullptr;
    // with_method turns the runtime method into a tag whose value is a compile-time constant,
    // which is what lets TComponentOf name the component class.
    return with_method(*method, [&](auto tag) { return keyed<TComponentOf<decltype(tag)::value>>(password); });
}

std::string encrypt_text(std::string_view password, std::string_view text, std::optional<TMethod> method)
{
    const auto cipher = create_cipher(method, password);
    return cipher ? cipher->EncryptString(text) : std::string(text);
}

std::string decrypt_text(std::string_view password, std::string_view text, std::optional<TMethod> method)
{
    const auto cipher = create_cipher(method, password);
    return cipher ? cipher->DecryptString(text) : std::string(text);
}

std::unique_ptr<TTextCipher> create_text_cipher(std::string_view password, std::optional<TMethod> method)
{
    // The component is destroyed on return, so the text cipher handed out must not refer back to
    // it.
    const auto cipher = create_cipher(method, password);
    return cipher ? cipher->TextCipher() : nullptr;
}

namespace {

// Suffixes are added to the whole name, never swapped: a.txt locks to a.txt.locked, which unlocks
// to a.txt.locked.unlocked, so the output never has its input's name.
constexpr const char* kLockedSuffix = ".locked";
constexpr const char* kUnlockedSuffix = ".unlocked";

void run_files(std::string_view password, const std::vector<std::string>& fileNames, std::optional<TMethod> method,
               const TFileBatchHooks& hooks, TDirection direction)
{
    const auto cipher = create_cipher(method, password);
    if (!cipher)
        return;
    // outNames[i] is the output for fileNames[i]; the two lists must keep the same length and
    // order.
    std::vector<std::string> outNames;
    outNames.reserve(fileNames.size());
    for (const std::string& name : fileNames)
        outNames.push_back(name + (direction == TDirection::Encrypt ? kLockedSuffix : kUnlockedSuffix));
    run_file_batch(*cipher, direction, fileNames, outNames, hooks);
}

}  // namespace

void lock_file(std::string_view password, const std::string& fileName, std::optional<TMethod> method)
{
    if (const auto cipher = create_cipher(method, password))
        cipher->EncryptFile(fileName, fileName + kLockedSuffix);
}

void unlock_file(std::string_view password, const std::string& fileName, std::optional<TMethod> method)
{
    if (const auto cipher = create_cipher(method, password))
        cipher->DecryptFile(fileName, fileName + kUnlockedSuffix);
}

void lock_files(std::string_view password, const std::vector<std::string>& fileNames, std::optional<TMethod> method,
                const TFileBatchHooks& hooks)
{
    run_files(password, fileNames, method, hooks, TDirection::Encrypt);
}

void unlock_files(std::string_view password, const std::vector<std::string>& fileNames, std::optional<TMethod> method,
                  const TFileBatchHooks& hooks)
{
    run_files(password, fileNames, method, hooks, TDirection::Decrypt);
}

void convert_files_to_age(std::string_view password, const std::vector<std::string>& fileNames,
                          std::optional<TMethod> method, const TAgeTarget& target, const TFileBatchHooks& hooks)
{
    const auto cipher = create_cipher(method, password);
    if (!cipher)
        return;
    // Reading *method is valid here because create_cipher returns null when there is no method.
    const std::size_t block = kMethodTable[static_cast<std::size_t>(index_of(*method))].blockSize;
    std::vector<std::string> outNames;
    outNames.reserve(fileNames.size());
    for (const std::string& name : fileNames)
        outNames.push_back(age_name_of(name));
    // The batch gets a routine instead of a component here. It returns an output not yet
    // committed, leaving the batch to put the files in place, and it may run for several files at
    // once, all sharing the one cipher.
    run_file_batch(
        [&](const std::string& inName, const std::string& outName, const TProgressProc& progress) {
            return convert_file_to_age_uncommitted(*cipher, block, target, inName, outName, progress);
        },
        fileNames, outNames, hooks);
}

}  // namespace sealwick
