#include "safe/SafeFile.h"
#include "platform/Messages.h"

#include <algorithm>

#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/ScopeExit.h"
#include "platform/Wipe.h"
#include "safe/MaskedCheck.h"
#include "safe/SafeShape.h"
#include "safe/ValidationTexts.h"

namespace sealwick {

namespace {

constexpr std::string_view kValueKey = "value";

// An item in the list whose value the file does not hold under the item's
// encrypted name: a section name spelled in another Base64 form than the one
// encrypting gives, or a section without its value line (a file changed by
// hand or by another program). An empty text must not stand in for it.

void wipeString(std::string& s) noexcept
{
    secure_wipe(s.data(), s.size());
    s.clear();
}

bool isPrintableAscii(const std::string& s, std::size_t length)
{
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// Makes sure that the next push_back cannot fail, so that nothing can fail
// once the copy has changed. The room grows geometrically, as push_back's.
// Names not yet decrypted need nothing.
void roomForOneMore(std::optional<std::vector<std::string>>& names)
{
    if (names && names->size() == names->capacity())
        names->reserve(names->size() * 2 + 8);
}

// Without a real key every "encrypted" text would be the plain text.
TMethod requireKey(std::optional<TMethod> method, std::string_view password)
{
    if (password.empty())
        throw Exception(kPleaseProvideAPassword);
    if (!method)
        throw Exception(kUnknownMethod);
    return *method;
}

TIniLoad loadFor(TSafeFile::NameDecryption names)
{
    return names == TSafeFile::NameDecryption::LookedUpInText ? TIniLoad::ForLookups : TIniLoad::Whole;
}

}  // namespace

TSafeFile::TSafeFile(TMemIniFile ini, TMethod method, std::string_view password)
    : ini_(std::move(ini)), method_(method), password_(TSecret::Copy(password)),
      texts_(create_text_cipher(password_.View(), method))
{}

TSafeFile::~TSafeFile() = default;

TSafeFile::TSafeFile(TSafeFile&& other) noexcept
    : ini_(std::move(other.ini_)), method_(other.method_), password_(std::move(other.password_)),
      texts_(std::move(other.texts_)), label_(std::move(other.label_)), phrase_(std::move(other.phrase_)),
      validationStored_(std::move(other.validationStored_)), names_(std::move(other.names_))
{}

TSafeFile& TSafeFile::operator=(TSafeFile&& other) noexcept
{
    if (this != &other) {
        ini_ = std::move(other.ini_);
        method_ = other.method_;
        texts_ = std::move(other.texts_);
        label_ = std::move(other.label_);
        phrase_ = std::move(other.phrase_);
        validationStored_ = std::move(other.validationStored_);
        names_ = std::move(other.names_);
        password_ = std::move(other.password_);
    }
    return *this;
}

TSafeFile::OpenResult TSafeFile::Open(const std::string& path, std::optional<TMethod> method, std::string_view password,
                                      std::optional<TSafeFile>& safe, const std::optional<TCheckTexts>& legacyCheck,
                                      TCheckTexts* found, NameDecryption names)
{
    safe.reset();
    const TMethod known = requireKey(method, password);
    return OpenIni(TMemIniFile(path, loadFor(names)), known, password, safe, legacyCheck, found, names);
}

TSafeFile::OpenResult TSafeFile::OpenBytes(const std::string& path, std::string_view bytes,
                                           std::optional<TMethod> method, std::string_view password,
                                           std::optional<TSafeFile>& safe,
                                           const std::optional<TCheckTexts>& legacyCheck, TCheckTexts* found,
                                           NameDecryption names)
{
    safe.reset();
    const TMethod known = requireKey(method, password);
    TMemIniFile ini = TMemIniFile::Empty(path);
    ini.SetText(bytes, loadFor(names));
    return OpenIni(std::move(ini), known, password, safe, legacyCheck, found, names);
}

TSafeFile::OpenResult TSafeFile::OpenBytes(const std::string& path, std::string&& bytes, std::optional<TMethod> method,
                                           std::string_view password, std::optional<TSafeFile>& safe,
                                           const std::optional<TCheckTexts>& legacyCheck, TCheckTexts* found,
                                           NameDecryption names)
{
    safe.reset();
    const TMethod known = requireKey(method, password);
    TMemIniFile ini = TMemIniFile::Empty(path);
    ini.TakeText(std::move(bytes), loadFor(names));
    return OpenIni(std::move(ini), known, password, safe, legacyCheck, found, names);
}

TSafeFile::OpenResult TSafeFile::OpenIni(TMemIniFile file, TMethod method, std::string_view password,
                                         std::optional<TSafeFile>& safe, const std::optional<TCheckTexts>& legacyCheck,
                                         TCheckTexts* found, NameDecryption names)
{
    // What follows a zero byte is not read; saving would drop it for good.
    if (file.LostTextAfterZero())
        throw ESafeFileDamaged(fill_message(kSafeHasZeroByte, {file.FileName()}));
    TSafeFile candidate(std::move(file), method, password);
    const TMemIniFile& ini = candidate.ini_;
    // A file with the shape of a safe that this key does not open is a safe
    // under another key (or another method). Looked at only then: it reads
    // every section.
    const auto notThisKey = [&] { return SafeItemCount(ini) ? OpenResult::InvalidPassword : OpenResult::CouldNotOpen; };

    const std::string ourSection = candidate.Encrypt(std::string(kValidationLabel));
    if (ini.SectionExists(ourSection)) {
        if (candidate.Decrypt(ini.ReadString(ourSection, kValueKey)) != kValidationPhrase)
            return OpenResult::InvalidPassword;
        candidate.label_ = kValidationLabel;
        candidate.phrase_ = kValidationPhrase;
        candidate.validationStored_ = ourSection;
    } else {
        // A safe of the earlier program, whose own label and phrase are
        // known only once the user confirmed them.
        const std::optional<std::string> first = ini.FirstSection();
        if (!first || !ini.SectionExists(*first))
            return OpenResult::CouldNotOpen;
        const std::string firstValue = ini.ReadString(*first, kValueKey);
        if (method == TMethod::Blowfish && IsOurCheckUnderSomeBlowfishKey(*first, firstValue))
            return OpenResult::InvalidPassword;
        try {
            candidate.label_ = candidate.Decrypt(*first);
            candidate.phrase_ = candidate.Decrypt(firstValue);
        } catch (const Exception&) {
            return notThisKey();  // what a wrong key gives, or no safe at all
        }
        if (!isPrintableAscii(candidate.label_, kValidationLabelLength) ||
            !isPrintableAscii(candidate.phrase_, kValidationPhraseLength))
            return notThisKey();
        if (!legacyCheck) {
            if (found)
                *found = candidate.CheckTexts();
            return OpenResult::UnconfirmedCheck;
        }
        if (candidate.label_ != legacyCheck->label || candidate.phrase_ != legacyCheck->phrase)
            return OpenResult::InvalidPassword;
        candidate.validationStored_ = *first;
    }
    if (names == NameDecryption::AtOpen)
        candidate.Names();
    safe.emplace(std::move(candidate));
    return OpenResult::Opened;
}

const std::vector<std::string>& TSafeFile::Names() const
{
    if (names_)
        return *names_;
    // Every section but the validation section (the first of its name) is
    // an item, wherever the validation section stands.
    const std::vector<std::string> sections = ini_.ReadSections();
    std::vector<std::string> names;
    names.reserve(sections.size());
    bool validationSeen = false;
    for (const std::string& section : sections) {
        if (!validationSeen && SameIniName(section, validationStored_)) {
            validationSeen = true;
            continue;
        }
        names.push_back(Decrypt(section));
    }
    names_ = std::move(names);
    return *names_;
}

TSafeFile TSafeFile::Create(const std::string& path, std::optional<TMethod> method, std::string_view password)
{
    const TMethod known = requireKey(method, password);
    TSafeFile safe(TMemIniFile::Empty(path), known, password);
    safe.label_ = kValidationLabel;
    safe.phrase_ = kValidationPhrase;
    safe.validationStored_ = safe.ValidationSection();
    safe.ini_.WriteString(safe.validationStored_, kValueKey, safe.Encrypt(safe.phrase_));
    safe.names_.emplace();
    return safe;
}

const std::string& TSafeFile::Path() const
{
    return ini_.FileName();
}

std::string TSafeFile::ValidationSection() const
{
    return Encrypt(label_);
}

std::optional<std::string> TSafeFile::ItemSection(const std::string& name) const
{
    std::string section = Encrypt(name);
    if (SameIniName(section, ValidationSection()))
        return std::nullopt;
    return section;
}

bool TSafeFile::Contains(const std::string& name) const
{
    const auto section = ItemSection(name);
    return section && ini_.SectionExists(*section);
}

bool TSafeFile::Add(const std::string& name)
{
    const auto section = ItemSection(name);
    if (!section || ini_.SectionExists(*section))
        return false;
    const std::string encrypted = Encrypt(std::string());
    roomForOneMore(names_);
    ini_.WriteString(*section, kValueKey, encrypted);
    if (names_)
        names_->push_back(name);
    return true;
}

std::optional<std::string> TSafeFile::FindStoredValue(const std::string& name) const
{
    const auto section = ItemSection(name);
    if (std::optional<std::string> value = section ? ini_.FindValue(*section, kValueKey) : std::nullopt)
        return value;
    if (const auto& names = Names(); std::find(names.begin(), names.end(), name) != names.end())
        throw ESafeFileDamaged(kSafeValueNotFound);
    return std::nullopt;
}

std::string TSafeFile::Show(const std::string& name) const
{
    const std::optional<std::string> stored = FindStoredValue(name);
    return stored ? Decrypt(*stored) : std::string();
}

std::string TSafeFile::StoredValue(const std::string& name) const
{
    return FindStoredValue(name).value_or(std::string());
}

void TSafeFile::Store(const std::string& name, std::string_view value)
{
    StoreEncrypted(name, Encrypt(value));
}

void TSafeFile::StoreEncrypted(const std::string& name, const std::string& encrypted)
{
    const auto section = ItemSection(name);
    if (!section)
        throw Exception(kNameTakenBySafe);
    if (encrypted.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        throw Exception(kEncryptedValueOneLine);
    const bool isNew = !ini_.SectionExists(*section);
    if (isNew)
        roomForOneMore(names_);
    ini_.WriteString(*section, kValueKey, encrypted);
    if (isNew && names_)
        names_->push_back(name);
}

bool TSafeFile::Remove(const std::string& name)
{
    const auto section = ItemSection(name);
    if (!section || !ini_.SectionExists(*section))
        return false;
    ini_.EraseSection(*section);
    if (names_)
        if (const auto it = std::find(names_->begin(), names_->end(), name); it != names_->end())
            names_->erase(it);
    return true;
}

void TSafeFile::ChangePassword(std::string_view newPassword)
{
    requireKey(method_, newPassword);

    // Everything is decrypted before anything changes, so a value that does
    // not decrypt leaves the whole safe under the old password.
    std::vector<std::string> values;
    const TScopeExit wipeValues([&values] {
        for (std::string& v : values)
            wipeString(v);
    });
    const std::vector<std::string>& names = Names();
    values.reserve(names.size());
    for (const std::string& name : names)
        values.push_back(Show(name));

    // A fresh copy in the order that erasing and appending every section
    // gives: the validation section first, then the items as listed.
    std::unique_ptr<TTextCipher> texts = create_text_cipher(newPassword, method_);
    const auto encrypt = [&](const std::string& text) { return texts->Encrypt(text); };
    TMemIniFile next = TMemIniFile::Empty(ini_.FileName());
    next.Reserve(names.size() + 1);
    const std::string validation = encrypt(label_);
    next.WriteString(validation, kValueKey, encrypt(phrase_));
    for (std::size_t i = 0; i < names.size(); ++i)
        next.WriteString(encrypt(names[i]), kValueKey, encrypt(values[i]));

    TSecret password = TSecret::Copy(newPassword);
    ini_ = std::move(next);
    texts_ = std::move(texts);
    validationStored_ = validation;
    password_ = std::move(password);
}

void TSafeFile::Save(TTargetRule rule, const TFileLock* lock) const
{
    if (lock && lock->Exists())
        ini_.UpdateFile(rule, [lock](const std::string& name) { return lock->IsLockedFile(name); });
    else
        ini_.UpdateFile(rule);
}

std::string TSafeFile::Text() const
{
    return ini_.GetText();
}

std::string TSafeFile::Encrypt(std::string_view text) const
{
    return texts_->Encrypt(text);
}

std::string TSafeFile::Decrypt(std::string_view text) const
{
    return texts_->Decrypt(text);
}

}  // namespace sealwick
