#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedZipDialogs.h"

// Tests of code below the user interface: a core application object, and dialog scripts that
// fail any test that shows a dialog they did not announce.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests must work without a display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QCoreApplication application(argc, argv);
    testing_support::ScriptedDialogs noDialogsExpected;
    testing_support::ScriptedZipDialogs noZipDialogsExpected;
    return RUN_ALL_TESTS();
}
