/*
 * Saves settings through one TUserSettings and reads them back through another on the same path,
 * so the checks cover the file as well as the writer's memory. The fixture hands each test a path
 * whose parent folders are missing at first. Two objects open on that path stand in for two
 * programs, and a simulated disk failure shows what a failed save leaves behind. The last test
 * changes process-wide environment variables, so it holds a guard that restores them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "safe/UserSettings.h"
#include "tests/support/Environment.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;
using namespace std::string_literals;

namespace {

// Puts the variables back as they were when the test ends.
class KeptEnvironment {
public:
    explicit KeptEnvironment(std::vector<std::string> names) : names_(std::move(names))
    {
        // Walks the member, since the parameter has been moved from by now.
        for (const std::string& name : names_) {
            const char* value = std::getenv(name.c_str());
            // Copies the text, because a later change to the environment may invalidate getenv's
            // pointer. nullopt marks a variable that was unset, which differs from one set to an
            // empty string.
            values_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~KeptEnvironment()
    {
        // values_[i] belongs to names_[i]; the constructor pushes one entry per name, in order.
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (values_[i])
                set_environment(names_[i].c_str(), values_[i]->c_str());
            else
                unset_environment(names_[i].c_str());
        }
    }

private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> values_;
};

class UserSettingsTest : public testing::Test {
protected:
    TestFolder folder;
    // In a folder that does not exist yet: the first save makes it.
    const std::string path = folder / "config/sealwick/settings.ini";
};

TEST_F(UserSettingsTest, EveryValueComesBackFromTheFile)
{
    // Each value is stored under its index, "v0" to "v9". The one with control characters needs
    // the s suffix, or it would end at its embedded zero byte.
    const std::vector<std::string> values = {
        "plain words",
        "",
        " leading blank",
        "trailing blank ",
        "\"in quotes\"",
        "\"",
        "a \\ backslash \\x41 and \\\" escapes",
        "key=value ; [section]",
        "line\r\nbreaks\tand \x01\x7f\0 controls"s,
        "\xc3\xa9t\xc3\xa9 UTF-8",
    };
    {
        TUserSettings settings(path);
        for (std::size_t i = 0; i < values.size(); ++i)
            settings.Set("values", "v" + std::to_string(i), values[i]);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(settings.Get("values", "v" + std::to_string(i)), values[i]) << i;
    }
    const TUserSettings reread(path);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(reread.Get("values", "v" + std::to_string(i)), values[i]) << i;
    // A missing key gives nullopt, whereas the empty value saved as "v1" comes back as an empty
    // string.
    EXPECT_EQ(reread.Get("values", "missing"), std::nullopt);
    EXPECT_EQ(reread.Get("other", "v0"), std::nullopt);
    // A plain value stays readable by hand.
    EXPECT_NE(read_file(path).find("v0=plain words\r\n"), std::string::npos);
}

TEST_F(UserSettingsTest, AChangeKeepsWhatAnotherProgramSavedMeanwhile)
{
    TUserSettings first(path);
    TUserSettings second(path);  // read before `first` saves anything
    first.Set("window", "last safe", "/home/me/a.sfe");
    // What `second` read lacks "last safe", so writing out only that would lose the entry `first`
    // has just saved.
    second.Change({{"legacy safe check", "label", "Label of fifteen"}, {"legacy safe check", "phrase", "words"}});
    first.Remove("window", "unset key");

    const TUserSettings reread(path);
    EXPECT_EQ(reread.Get("window", "last safe"), "/home/me/a.sfe");
    EXPECT_EQ(reread.Get("legacy safe check", "label"), "Label of fifteen");
    EXPECT_EQ(reread.Get("Legacy Safe Check", "PHRASE"), "words");  // letter case aside

    second.Remove("window", "last safe");
    EXPECT_EQ(TUserSettings(path).Get("window", "last safe"), std::nullopt);
    EXPECT_EQ(TUserSettings(path).Get("legacy safe check", "phrase"), "words");
}

TEST_F(UserSettingsTest, AFileThatCannotBeWrittenChangesNothing)
{
    TUserSettings settings(path);
    settings.Set("s", "k", "old");
    const std::string before = read_file(path);
    {
        const DiskFaults full(DiskFaults::fullAfter(0));
        EXPECT_THROW(settings.Set("s", "k", "new"), EFCreateError);
    }
    // Memory has to stay in step with the file: both still hold "old" after the throw.
    EXPECT_EQ(settings.Get("s", "k"), "old");
    EXPECT_EQ(read_file(path), before);
}

TEST_F(UserSettingsTest, TheFileIsWhereTheEnvironmentSays)
{
    // Names every variable changed below, before the first change.
    const KeptEnvironment kept({"SEALWICK_SETTINGS", "XDG_CONFIG_HOME", "HOME"});
    set_environment("SEALWICK_SETTINGS", path.c_str());
    EXPECT_EQ(TUserSettings::DefaultPath(), path);
    TUserSettings().Set("s", "k", "v");
    EXPECT_EQ(TUserSettings(path).Get("s", "k"), "v");
#ifndef _WIN32
    // SEALWICK_SETTINGS wins while set, so it has to go before XDG_CONFIG_HOME can decide.
    unset_environment("SEALWICK_SETTINGS");
    set_environment("XDG_CONFIG_HOME", (folder / "xdg").c_str());
    EXPECT_EQ(TUserSettings::DefaultPath(), folder / "xdg/sealwick/settings.ini");
    // A relative folder is ignored, as the XDG rules say.
    set_environment("XDG_CONFIG_HOME", "relative");
    set_environment("HOME", (folder / "home").c_str());
    EXPECT_EQ(TUserSettings::DefaultPath(), folder / "home/.config/sealwick/settings.ini");
#endif
}

}  // namespace
