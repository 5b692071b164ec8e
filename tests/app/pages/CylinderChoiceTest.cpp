/*
 * Checks the cylinder combo in both directions on a connected window: a user's choice writes the
 * count on one module type and nothing on another, and a reported count moves the combo without a
 * write.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <optional>

#include "tests/app/WindowOnModule.h"

namespace {

// Clears the log after connecting, so later counts cover only what the test causes. The combo
// belongs to the window, so the reference is good only while `on` lives.
QComboBox& connectedCombo(WindowOnModule& on) {
    app::TFormMain& window = on.window();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();
    EXPECT_TRUE(on.serial().Identity.DeviceOnline);
    on.log().clear();
    return *window.component<QComboBox>(QStringLiteral("ComboBoxNCilindri"));
}

TEST(CylinderChoice, AUserChoiceWritesTheCountToAFamilyZeroModuleOnly) {
    const struct {
        const char* what;
        std::uint8_t type;
        int item;
        // Empty means that no write at all is expected. Item 3 is six but item 4 is eight, so the
        // count is not simply the index plus three.
        std::optional<std::int32_t> written;
    } rows[] = {{"three on a 312", 34, 0, 3},
                {"six on a 312", 34, 3, 6},
                {"the last item is eight", 34, 4, 8},
                {"a 313 holds another parameter there", 60, 0, std::nullopt}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WindowOnModule on(moduleProfile(row.type, 3));
        QComboBox& combo = connectedCombo(on);
        combo.setCurrentIndex(row.item);
        // setCurrentIndex() does not emit activated, which Qt keeps for user choices, so the
        // signal is sent by hand.
        emit combo.activated(row.item);
        if (row.written) {
            EXPECT_EQ(on.module().entryValues("NUMERO_CILINDRI"),
                      std::vector<std::int32_t>{*row.written});
        } else {
            EXPECT_EQ(writesIn(on.log()), 0u);
        }
    }
}

TEST(CylinderChoice, TheCountTheModuleReportsIsShownWithoutBeingWrittenBack) {
    WindowOnModule on(moduleProfile(34, 3));
    QComboBox& combo = connectedCombo(on);
    on.post(14, 8);
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(writesIn(on.log()), 0u);
}

}  // namespace
