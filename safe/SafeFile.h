// A safe: named items, each name and value stored as encrypted text in an INI
// file (.sfe), under one method and password. The validation section, first
// in every file written here, carries the encrypted validation label as its
// name and the encrypted phrase as its value, which tell whether the method
// and password are the safe's. Every other section is an item.
//
// All changes act on the in-memory copy; Save writes the file whole or not at
// all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ciphers/Methods.h"
#include "engine/TextCipher.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/Secret.h"
#include "safe/IniFile.h"
#include "safe/ValidationTexts.h"

namespace sealwick {

// A safe file that holds more than can be read from it, so that a save
// would lose it: text after a zero byte, or a listed item whose value the
// file lacks under the item's encrypted name.
class ESafeFileDamaged : public Exception {
public:
    using Exception::Exception;
};

class TSafeFile {
public:
    enum class OpenResult { Opened, CouldNotOpen, InvalidPassword, UnconfirmedCheck };
    // When the item names are decrypted: all at the opening (which a name
    // that does not decrypt then fails), or at the first Names(), for work
    // on a few items given by name, which needs only their encrypted form.
    // LookedUpInText, for work on a few items: as WhenListed, and until the
    // safe is listed its items are found by a scan of the file's text, and
    // stored or removed in that text when it is in the layout saved here
    // (TIniLoad::ForLookups), which costs a small part of loading it; such
    // a safe is not safe from several threads at once.
    enum class NameDecryption { AtOpen, WhenListed, LookedUpInText };

    // Opens the safe at `path` with the method and (non-empty) password.
    // Unless it opens, `safe` is left empty:
    // - CouldNotOpen: the file holds no safe (none at all, or no file with
    //   the shape of one, safe/SafeShape.h);
    // - InvalidPassword: a safe that this method and password do not open;
    // - UnconfirmedCheck: a safe of the earlier program while `legacyCheck`
    //   is none: `found` (when given) gets the label and phrase that its
    //   first section decrypts to (printable ASCII of 15 and 44
    //   characters), for the user to judge whether they read as plain
    //   words; once confirmed they are the `legacyCheck` of the next Open.
    // A safe of ours opens only when its validation section is found under
    // this key and holds our phrase; a safe of the earlier program only
    // when its first section decrypts to exactly `legacyCheck`. Under
    // Blowfish a near key gives near texts, and without the check a safe of
    // ours would open under it (safe/MaskedCheck.h tells that case apart).
    //
    // A file that cannot be read raises EFOpenError; a validation value or
    // (with AtOpen) an item name that cannot be decrypted raises that error
    // and no safe is opened. A file with anything after a zero byte (which ends the text
    // that is read) raises ESafeFileDamaged: saving it would drop what
    // follows. An empty password or no method raises Exception, as they
    // would leave every text in the clear.
    static OpenResult Open(const std::string& path, std::optional<TMethod> method, std::string_view password,
                           std::optional<TSafeFile>& safe, const std::optional<TCheckTexts>& legacyCheck = {},
                           TCheckTexts* found = nullptr, NameDecryption names = NameDecryption::AtOpen);
    // Opens the safe from `bytes`, the content of the file at `path` as read
    // already (under a TFileLock, say), with the rules of Open; Save writes
    // to `path`.
    static OpenResult OpenBytes(const std::string& path, std::string_view bytes, std::optional<TMethod> method,
                                std::string_view password, std::optional<TSafeFile>& safe,
                                const std::optional<TCheckTexts>& legacyCheck = {}, TCheckTexts* found = nullptr,
                                NameDecryption names = NameDecryption::AtOpen);
    // The same, taking the bytes' buffer rather than a copy of them.
    static OpenResult OpenBytes(const std::string& path, std::string&& bytes, std::optional<TMethod> method,
                                std::string_view password, std::optional<TSafeFile>& safe,
                                const std::optional<TCheckTexts>& legacyCheck = {}, TCheckTexts* found = nullptr,
                                NameDecryption names = NameDecryption::AtOpen);

    // A new, empty safe for `path` (nothing is written until Save). An
    // existing file there is not read: the new safe replaces it on Save.
    // Raises Exception as Open does for an empty password or no method.
    static TSafeFile Create(const std::string& path, std::optional<TMethod> method, std::string_view password);

    const std::string& Path() const;
    TMethod Method() const { return method_; }
    std::string_view Password() const { return password_.View(); }

    // Item names in file order. Opened WhenListed or LookedUpInText, the
    // first call decrypts them (raising the error of a name that cannot be
    // decrypted) and is not safe from several threads at once.
    const std::vector<std::string>& Names() const;
    bool Contains(const std::string& name) const;

    // Adds an item with the empty value. Returns false, changing nothing, when
    // the name is already in the safe or names the validation section.
    bool Add(const std::string& name);
    // The item's value, decrypted; the empty text for a name not in the safe.
    // A listed item whose value the file does not hold under the item's
    // encrypted name (a section name in another Base64 spelling, a section
    // without a value line) raises ESafeFileDamaged rather than give the
    // empty text.
    std::string Show(const std::string& name) const;
    // Stores a new value for the item (adds the item when missing). A name
    // whose encrypted form is the validation section's raises Exception and
    // changes nothing: storing it would lock the safe for good.
    void Store(const std::string& name, std::string_view value);
    // The item's value as the file holds it, still encrypted, and so also
    // when it is no valid encrypted text; the empty text for a name not in
    // the safe. Raises as Show for a listed item without a value.
    std::string StoredValue(const std::string& name) const;
    // Stores a value already in its encrypted form under this safe's method
    // and password, as it is (adds the item when missing). Raises Exception
    // and changes nothing for the validation section's name, as Store does,
    // and for a text with a line break or a zero byte, which would break the
    // file's lines.
    void StoreEncrypted(const std::string& name, const std::string& encrypted);
    // Removes the item; returns false when it was not there.
    bool Remove(const std::string& name);
    // Re-encrypts every section under `newPassword`. All values are decrypted
    // first: on any failure (Show's among them) nothing has changed. The validation section comes
    // first, then the items in the order of Names().
    void ChangePassword(std::string_view newPassword);

    // Writes the safe to Path() through an atomic save; raises
    // EFCreateError(Path()) and changes nothing on failure. With
    // MustNotExist it writes only if no file has that name: a file that
    // appeared there meanwhile raises EFExistsError and stays untouched.
    // `lock`, the lock under which the file was read, makes the save write
    // over exactly that file: when the path names another by the time of the
    // rename (a link moved, a file renamed over it), EFChangedError, and
    // nothing is written.
    void Save(TTargetRule rule = TTargetRule::Replace, const TFileLock* lock = nullptr) const;
    // The bytes Save writes.
    std::string Text() const;
    // The validation section's name: the encrypted validation label under
    // this safe's method and password.
    std::string ValidationSection() const;
    // The label and phrase this safe was opened or made with: ours, or
    // those of the earlier program.
    TCheckTexts CheckTexts() const { return {label_, phrase_}; }

    // The encrypted form of a text under this safe's method and password.
    std::string Encrypt(std::string_view text) const;
    std::string Decrypt(std::string_view text) const;

    ~TSafeFile();
    TSafeFile(TSafeFile&& other) noexcept;
    TSafeFile& operator=(TSafeFile&& other) noexcept;

private:
    TSafeFile(TMemIniFile ini, TMethod method, std::string_view password);
    static OpenResult OpenIni(TMemIniFile file, TMethod method, std::string_view password,
                              std::optional<TSafeFile>& safe, const std::optional<TCheckTexts>& legacyCheck,
                              TCheckTexts* found, NameDecryption names);

    // The item's stored value; none for a name not in the safe; raises as
    // Show for a listed item without one.
    std::optional<std::string> FindStoredValue(const std::string& name) const;
    // The encrypted section name of an item, or none for a name that would
    // hit the validation section.
    std::optional<std::string> ItemSection(const std::string& name) const;

    TMemIniFile ini_;
    TMethod method_;
    TSecret password_;
    std::unique_ptr<TTextCipher> texts_;  // keyed with password_, schedules made once
    std::string label_;  // the validation label this safe was opened with
    std::string phrase_;  // and its phrase
    std::string validationStored_;  // the validation section's name as the file spells it
    mutable std::optional<std::vector<std::string>> names_;  // decrypted by Names()
};

}  // namespace sealwick
