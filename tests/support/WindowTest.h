#pragma once
// The base of the tests that make the program's windows on a program folder
// of their own: each test starts with no message box recorded, the
// application running and CleanOptions empty, and leaves them so. A derived
// fixture destroys its windows first, then calls TearDown of this one.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

// Real mouse input: runs xdotool (a Linux program, which Wine starts by its
// path) with the arguments, on the display the windows are on, and handles
// the program's messages until it has ended and the events it made have come
// through. xdotool's own "sleep" between steps lets the windows act on each.
// False when xdotool could not be started.
bool RealMouse(const std::string& xdotoolArguments);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir{"win"};
    std::string folder;  // dir with its trailing backslash
};

}  // namespace test
