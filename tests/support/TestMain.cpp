// The one main of every test program. The window's tests run inside the
// program's own application object, so that errors escaping a handler go
// through the same dispatch as in the program.
#include <gtest/gtest.h>

#if SEALWICK_TEST_WINDOW
#include "window/Application.h"

using namespace sealwick;
#endif

int main(int argc, char** argv)
{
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
