// The tests run inside the program's own application object, so that errors
// escaping a handler go through the same dispatch as in the program.
#include <gtest/gtest.h>

#include "window/Application.h"

int main(int argc, char** argv)
{
    // Also when the test list is read at build time, outside the test scripts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
