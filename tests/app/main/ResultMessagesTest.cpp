/*
 * Checks what the main window does with a device result code: the box it shows, the text it leaves
 * in panels 1 and 3, and the cursor. Each table row presets those states, calls ShowResultMessage
 * once and compares all of them. A separate test covers -203 with an identity that makes the same
 * code change the page as well.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/main/StatusBarPanels.h"
#include "platform/system/ScreenCursor.h"
#include "tests/app/WindowOnModule.h"

namespace {

// One code and its visible outcome; a null box means that no message may appear at all.
struct ResultCase {
    int code;
    // The stop box's text; none when the code shows no box.
    const char* box;
    // Panel 1 afterwards.
    const char* line;

    // Makes a failing row print its code instead of the raw bytes of the struct.
    friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.code; }
};

class ResultMessageTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultMessageTest, ShowsTheCodesTextWithTheDefaultCursorAndNoStatus) {
    const ResultCase& c = GetParam();
    WindowOnModule on;
    app::TFormMain& window = on.window();
    // Both panels start filled, so a kept "Model" can be told from a cleared line, and the empty
    // panel 3 has to come from the call.
    window.StatusBarMain().SetPanelText(1, QStringLiteral("Model"));
    window.StatusBarMain().SetPanelText(3, QStringLiteral("COM3"));
    platform::Seam<platform::ScreenCursor>::get().set(platform::CursorShape::Busy);
    // The answer is queued before the call because the box is answered while ShowResultMessage is
    // still running.
    if (c.box)
        on.under.dialogs.answerMessage(platform::MessageAnswer::Ok);

    window.ShowResultMessage(c.code);

    if (c.box) {
        // Stops the test here if no box came, since front() on an empty list is undefined.
        ASSERT_EQ(on.under.dialogs.shown().size(), 1u);
        const auto& shown = on.under.dialogs.shown().front();
        EXPECT_EQ(shown.text, QString::fromLatin1(c.box));
        EXPECT_EQ(shown.caption, window.windowTitle());
        EXPECT_EQ(shown.icon, platform::MessageIcon::Stop);
    } else {
        EXPECT_TRUE(on.under.dialogs.shown().empty());
    }
    EXPECT_EQ(window.StatusBarMain().PanelText(1), QString::fromLatin1(c.line));
    EXPECT_EQ(window.StatusBarMain().PanelText(3), QString());
    EXPECT_EQ(platform::Seam<platform::ScreenCursor>::get().shape(),
              platform::CursorShape::Default);
}

// Codes -212, -213 and -217 share T42 followed by the code, while -999 gets the longer form of
// that text. Only -204 and -228 change panel 1, to "Unknown" and to nothing. Test names may not
// hold a minus sign, so the code is negated: -201 becomes Code201.
INSTANTIATE_TEST_SUITE_P(
    Codes, ResultMessageTest,
    ::testing::Values(ResultCase{0, nullptr, "Model"}, ResultCase{-201, "T9", "Model"},
                      ResultCase{-202, "T35", "Model"},
                      // Not an OBD emulator type: the line stays.
                      ResultCase{-203, nullptr, "Model"}, ResultCase{-204, nullptr, "Unknown"},
                      ResultCase{-210, "T40", "Model"}, ResultCase{-211, "T36", "Model"},
                      ResultCase{-212, "T42 -212", "Model"}, ResultCase{-213, "T42 -213", "Model"},
                      ResultCase{-217, "T42 -217", "Model"}, ResultCase{-220, "T43", "Model"},
                      ResultCase{-221, "T37", "Model"}, ResultCase{-225, "T192", "Model"},
                      ResultCase{-227, "T58", "Model"}, ResultCase{-228, "T222", ""},
                      ResultCase{-999, "T42 , code (-999)", "Model"}),
    [](const auto& info) { return "Code" + std::to_string(-info.param.code); });

TEST(ResultMessage, AnOBDEmulatorAnsweringOddlyShowsItsLineAndCataloguePage) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    DeviceIdentity& id = on.serial().Identity;
    // With this type, -203 rewrites panel 1, where the table's -203 row keeps it; the firmware
    // version 3 comes back in brackets at the end of the line.
    id.DeviceType = 12;
    id.FirmwareVersion = 3;
    window.ShowResultMessage(-203);
    EXPECT_EQ(window.StatusBarMain().PanelText(1), QStringLiteral("Zul282   V: 282F (3)"));
    EXPECT_EQ(id.DeviceModelIndex, 1);
    EXPECT_EQ(window.PageControlModel().currentWidget(),
              window.component(QStringLiteral("TabSheetEmuOBD")));
}

}  // namespace
