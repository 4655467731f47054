// The tests run inside the program's own application object, so that errors
// escaping a handler go through the same dispatch as in the program.
#include <gtest/gtest.h>

#include "window/Application.h"

int main(int argc, char** argv)
{
    // Also when the test program is started by hand or listed by CTest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
