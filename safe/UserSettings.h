// The user's settings: a small INI file that keeps what the programs learn
// once and need again, such as the check texts of the earlier program's
// safes once the user confirmed them, or the safe the window opened last.
// It holds no secret: nothing that opens a safe or a file goes in it.
//
// Where it is: the file that $SEALWICK_SETTINGS names when that is set (for
// tests and portable setups); else settings.ini in the folder "Sealwick"
// under the user's config folder (platform/UserFolders.h): on Linux
// ~/.config/sealwick/settings.ini.
//
// The file is "[section]" lines and "key=value" lines, readable and
// editable by hand. A value that a line would not keep as it is (blanks at
// its ends, control characters, a leading double quote, the empty text) is
// written in double quotes with backslash escapes (\\, \", \xHH).
//
// How it is used:
//
//     TUserSettings settings;                       // reads the file
//     auto last = settings.Get("window", "last safe");
//     settings.Set("window", "last safe", path);    // saves at once
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safe/IniFile.h"

namespace sealwick {

// One change of the settings: a value set, or removed when it is none.
struct TSettingChange {
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

class TUserSettings {
public:
    // The environment variable that names the settings file.
    static constexpr const char* kPathVariable = "SEALWICK_SETTINGS";

    // $SEALWICK_SETTINGS, or the file in the user's config folder. Raises
    // Exception when there is no config folder.
    static std::string DefaultPath();

    // Reads the settings at DefaultPath() / at `path`; a missing file gives
    // no settings. A file that exists but cannot be read raises EFOpenError.
    TUserSettings();
    explicit TUserSettings(std::string path);

    const std::string& Path() const { return path_; }

    // The value of `key` in `section` (letter case aside) as last read or
    // saved; none when it is not set.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Applies the changes together and saves: under the file's lock
    // (platform/FileLock.h) the file is read again, so that values another
    // program saved meanwhile are kept; then the changes are made and the
    // whole file is written atomically, its folder made when missing. Raises
    // EFCreateError, and changes neither the file nor this copy, on failure.
    void Change(const std::vector<TSettingChange>& changes);
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void Remove(std::string_view section, std::string_view key);

private:
    std::string path_;
    TMemIniFile ini_;
};

}  // namespace sealwick
