#include <gtest/gtest.h>

#include "platform/gui/Application.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModalDialogs.h"
#include "tests/support/ScriptedZipDialogs.h"

// Tests of widgets: one application object for the whole run (the offscreen platform unless the
// test runs on an X server), and dialog scripts that fail any test that shows a dialog it did not
// announce.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests must work without a display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The OpenGL tests ask for the X server's platform, which cannot start without one; they
    // then run offscreen and skip.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb") &&
        qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::gui::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    testing_support::ScriptedDialogs noDialogsExpected;
    testing_support::ScriptedZipDialogs noZipDialogsExpected;
    testing_support::ScriptedModalDialogs noModalDialogsExpected;
    return RUN_ALL_TESTS();
}
