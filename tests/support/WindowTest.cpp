#include "support/WindowTest.h"

#include "options/OptionsFile.h"
#include "win/App.h"

namespace test {

void WindowTest::SetUp() {
    ShownBoxes().clear();
    win::Application().Terminated = false;
    CleanOptions = TCleanOptions();
    folder = dir.Path() + "\\";
}

void WindowTest::TearDown() {
    // What the destroyed windows left in the queue is handled now, while
    // the test's objects are gone and nothing can reach them.
    win::Application().ProcessMessages();
    win::Application().Terminated = false;
    win::Application().OnHelp = nullptr;
    CleanOptions = TCleanOptions();
}

}  // namespace test
