#include "support/TestSupport.h"

#include "win/App.h"
#include "win/Com.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    win::ComInit com;  // as the program does at start
    win::Application().Title = "Balayo 2001";
    // No test may block on a message box: every box is recorded instead.
    win::Application().MessageBoxHook = test::RecordMessageBox;
    return RUN_ALL_TESTS();
}
