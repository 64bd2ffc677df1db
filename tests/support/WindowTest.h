#pragma once
// The base of the tests that make the program's windows on a program folder
// of their own: each test starts with no message box recorded, the
// application running and CleanOptions empty, and leaves them so. A derived
// fixture destroys its windows first, then calls TearDown of this one.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// Real mouse input: runs xdotool (a Linux program, which Wine starts by its
// path) with the arguments, on the display the windows are on, and handles
// the program's messages until it has ended and the events it made have come
// through. xdotool's own "sleep" between steps lets the windows act on each.
// False when xdotool could not be started.
bool RealMouse(const std::string& xdotoolArguments);

// The keyboard, as the user types: a key goes to the window that has the
// focus and through the application's message loop. Shift and Ctrl are held
// while it is handled when asked for.
void PressKey(WPARAM key, bool shift = false, bool ctrl = false);
// Alt with a letter (lower case, as typed).
void PressAlt(char letter);
// The form's control that has the focus: the form's child window that holds
// the focused window (a drop-down box's edit field is the box's), or the
// radio button itself in a radio group. Null when the focus is elsewhere.
HWND FocusedControl(HWND form);
// The controls that Tab (or Shift+Tab) reaches, `count` times from the
// focus.
std::vector<HWND> TabWalk(HWND form, size_t count, bool backward = false);
// Makes a shown window the active one, as a click on it would.
void Activate(HWND form);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir{"win"};
    std::string folder;  // dir with its trailing backslash
};

}  // namespace test
