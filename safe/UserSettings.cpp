/*
 * Keeps a copy of the settings file in memory: Get answers from that copy without touching the
 * file, while Set and Remove are lists of one change given to Change. Change reads the file afresh
 * under its lock, edits that fresh copy, writes it and only then makes it the copy Get reads.
 * Values pass through Quoted on the way in, when a plain line would not keep them, and through
 * Unquoted on the way out.
 */
#include "safe/UserSettings.h"

#include <filesystem>
#include <system_error>

#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/FileQueries.h"
#include "platform/ProgramStart.h"
#include "platform/UserFolders.h"

namespace sealwick {

namespace {

bool KeptAsItIs(std::string_view value)
{
    // A leading quote forces quoting because Unquoted would strip it: the value "a" with its
    // quotes, stored plainly, would come back as a. Backslashes need none, since escapes are read
    // only inside quotes.
    if (value.empty() || value.front() == '"' || value.front() == ' ' || value.back() == ' ')
        return false;
    for (char c : value) {
        // Where char is signed, the bytes of a non-ASCII letter are negative and would pass for
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

std::string Quoted(std::string_view value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            quoted += "\\x";
            // High half first: a tab, byte 9, gives 0 and 9, so \x09.
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The value a line holds. A quoted value whose escapes are broken (a hand
// edit) is taken as it stands rather than guessed at.
std::string Unquoted(const std::string& stored)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"')
        return stored;
    std::string value;
    // Stops before the closing quote, and the look-ahead tests below keep an escape from using it
    // up: in "a\" the backslash has only the closing quote after it, so the text is returned as
    // stored.
    for (std::size_t i = 1; i + 1 < stored.size(); ++i) {
        if (stored[i] != '\\') {
            value += stored[i];
        } else if (i + 2 < stored.size() && (stored[i + 1] == '\\' || stored[i + 1] == '"')) {
            value += stored[++i];
        } else if (i + 4 < stored.size() && stored[i + 1] == 'x' && HexDigit(stored[i + 2]) >= 0 &&
                   HexDigit(stored[i + 3]) >= 0) {
            value += static_cast<char>(HexDigit(stored[i + 2]) * 16 + HexDigit(stored[i + 3]));
            // Three here and one from the loop step over the four characters of \xHH.
            i += 3;
        } else {
            return stored;
        }
    }
    return value;
}

void Apply(TMemIniFile& ini, const std::vector<TSettingChange>& changes)
{
    for (const TSettingChange& change : changes) {
        if (change.value)
            ini.WriteString(change.section, change.key,
                            KeptAsItIs(*change.value) ? *change.value : Quoted(*change.value));
        else
            ini.DeleteKey(change.section, change.key);
    }
}

}  // namespace

std::string TUserSettings::DefaultPath()
{
    if (const auto named = EnvironmentValue(kPathVariable); named && !named->empty())
        return *named;
    return Utf8OfPath(PathOfUtf8(UserConfigFolder()) / "sealwick" / "settings.ini");
}

TUserSettings::TUserSettings() : TUserSettings(DefaultPath()) {}

// The file is loaded from path_, not from the parameter, which has been moved from by then.
TUserSettings::TUserSettings(std::string path) : path_(std::move(path)), ini_(path_) {}

std::optional<std::string> TUserSettings::Get(std::string_view section, std::string_view key) const
{
    if (const std::optional<std::string> stored = ini_.FindValue(section, key))
        return Unquoted(*stored);
    return std::nullopt;
}

void TUserSettings::Change(const std::vector<TSettingChange>& changes)
{
    // A new file takes its name only where none is: another program's
    // settings saved meanwhile are then read and changed in turn.
    for (;;) {
        const TFileLock lock(path_);
        TMemIniFile next = TMemIniFile::Empty(path_);
        if (lock.Exists()) {
            next.SetText(lock.Read());
        } else {
            // A folder that could not be made is left for the write below to report.
            std::error_code ignored;
            std::filesystem::create_directories(PathOfUtf8(path_).parent_path(), ignored);
        }
        Apply(next, changes);
        try {
            next.UpdateFile(lock.Exists() ? TTargetRule::Replace : TTargetRule::MustNotExist);
        } catch (const EFExistsError&) {
            // Leaving the round releases the lock; the next one locks and reads the file that has
            // appeared.
            continue;
        }
        ini_ = std::move(next);
        return;
    }
}

void TUserSettings::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Change({{std::string(section), std::string(key), std::string(value)}});
}

void TUserSettings::Remove(std::string_view section, std::string_view key)
{
    Change({{std::string(section), std::string(key), std::nullopt}});
}

}  // namespace sealwick
