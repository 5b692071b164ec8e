/*
 * Places a check box and a combo on a connected level emulator's page, binds each to one of the
 * module's numbers and checks both directions: a user's click reaches the module, and the module's
 * value reaches the control. LevelPage does the connecting and supplies the page, the numbers and
 * the values held. Each test binds, loads and shows its control, acts on it, and unbinds it before
 * LevelPage goes away.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QString>
#include <QTest>
#include <cstdint>
#include <vector>

#include "app/pages/PageWidgets.h"
#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/values/TZulNumber.h"
#include "tests/app/WindowOnModule.h"

namespace {

// A level emulator, connected through the window's own command, with its page current.
class LevelPage {
public:
    LevelPage() : on(moduleProfile(99, 0)) {
        // Without the animation the popup opens at once, so item positions are final when a test
        // clicks one.
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        on.window().show();
        on.window().activateWindow();
        on.window().ActionConnectExecute(nullptr);
        WindowOnModule::deliver();
        // An EXPECT because a constructor cannot use ASSERT; the tests check page for null
        // themselves.
        EXPECT_TRUE(on.serial().ZulConnection().libLoaded());
        page = on.window().PageControlModel().currentWidget();
    }

    TZulNumber* number(const char16_t* name) { return on.under.level->ValueAs<TZulNumber>(name); }
    // A missing entry gives an empty vector, so a comparison fails cleanly instead of reading an
    // empty optional.
    std::vector<std::int32_t> held(const char* name) {
        return on.module().entryValues(name).value_or(std::vector<std::int32_t>{});
    }

    WindowOnModule on;
    QWidget* page = nullptr;
};

// A register bit on a box: the module's initial flag register has bit 16 set.
TEST(BoundControlsOnModule, AMaskedBitBoxShowsAndTogglesTheRegistersBit) {
    LevelPage level;
    ASSERT_NE(level.page, nullptr);
    TZulNumber* flags = level.number(u"RegistroFlag");
    ASSERT_NE(flags, nullptr);
    auto& box = app::pages::place<controls::TZulCheckBox>(
        *level.page, QStringLiteral("CheckBoxRegistroFlag"), QRect(20, 20, 160, 24));
    // The box counts as checked when the register has bit 16, and checking it puts that bit in.
    box.SetCheckCondition(controls::ccMaskedBit);
    box.SetConditionValue(16);
    box.SetCheckedValue(16);
    box.SetNumber(flags);
    box.InitData();
    box.show();
    WindowOnModule::deliver();
    EXPECT_TRUE(box.Checked());

    // The register starts at 16, so the first click clears it to 0 and the second brings it back
    // to 16.
    const struct {
        bool checked;
        std::int32_t held;
    } clicks[] = {{false, 0}, {true, 16}};
    for (const auto& click : clicks) {
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        WindowOnModule::deliver();
        EXPECT_EQ(box.Checked(), click.checked);
        EXPECT_EQ(level.held("RegistroFlag"), std::vector<std::int32_t>{click.held});
    }
    // Unbinds while box and number both still exist, before the window and module are torn down.
    box.SetNumber(nullptr);
}

// A choice of five on a combo: the chosen index goes to the module and comes back through the
// number's notice.
TEST(BoundControlsOnModule, AComboWritesTheChosenIndexAndShowsItAgain) {
    LevelPage level;
    ASSERT_NE(level.page, nullptr);
    TZulNumber* relay = level.number(u"StatoRele1KeyOn");
    ASSERT_NE(relay, nullptr);
    auto& combo = app::pages::place<controls::TZulComboBox>(
        *level.page, QStringLiteral("ComboBoxStatoRele1KeyOn"), QRect(20, 60, 200, 24));
    combo.addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                    QStringLiteral("3"), QStringLiteral("4")});
    combo.SetNumber(relay);
    combo.InitData();
    combo.show();
    WindowOnModule::deliver();

    // The list must be open before visualRect() can give a usable position for the row.
    combo.SetDroppedDown(true);
    QAbstractItemView* view = combo.view();
    const QRect item = view->visualRect(view->model()->index(3, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    WindowOnModule::deliver();

    EXPECT_EQ(level.held("StatoRele1KeyOn"), std::vector<std::int32_t>{3});
    // Moves the display off 3 without a user choice, so the 3 expected below can only have come
    // back from the module through the re-read number.
    combo.setCurrentIndex(0);
    relay->Invalidate();
    relay->GetDouble();
    WindowOnModule::deliver();
    EXPECT_EQ(combo.ItemIndex(), 3);
    combo.SetNumber(nullptr);
}

}  // namespace
