// The one main of every test program. The window's tests run inside the
// program's own application object, so that errors escaping a handler go
// through the same dispatch as in the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "tests/support/Environment.h"

#if SEALWICK_TEST_WINDOW
#include "window/Application.h"

using namespace sealwick;
#endif

namespace {

// The user's settings of a test run (and of the programs it starts) go to a
// folder of its own, never to the user's own settings, unless the run names
// a file itself.
class TestSettings {
public:
    TestSettings()
    {
        if (const char* named = std::getenv("SEALWICK_SETTINGS"); named != nullptr && *named)
            return;
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() /
                  ("sealwick-settings-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        set_environment("SEALWICK_SETTINGS", (folder_ / "settings.ini").string().c_str());
    }
    ~TestSettings()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv)
{
    const TestSettings settings;
#if SEALWICK_TEST_WINDOW
    // Also when the test program is started by hand or its list is read at
    // build time, outside the test scripts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
