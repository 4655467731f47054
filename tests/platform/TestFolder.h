// The file helpers now live with the other shared test helpers; this name
// stays for the tests that still include it.
#pragma once

#include "tests/support/TestFolder.h"
