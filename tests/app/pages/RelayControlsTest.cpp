#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/bound/ZulComboBox.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "tests/app/WindowOnModule.h"

namespace {

constexpr std::int32_t kActiveTime = 120;
constexpr std::int32_t kRestTime = 30;

// A level emulator connected through the window's command, relay 1's key-on row holding
// `state` and both its times, its page made current by code.
class RelayRow {
public:
    explicit RelayRow(std::int32_t state) : on(moduleProfile(99, 0)) {
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        hold("StatoRele1KeyOn", state);
        hold("Rele1TempoAttivoKeyOn", kActiveTime);
        hold("Rele1TempoRiposoKeyOn", kRestTime);
        app::TFormMain& window = on.window();
        window.show();
        window.activateWindow();
        window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        EXPECT_TRUE(on.serial().Identity.DeviceOnline);
        window.PageControlModel().setCurrentWidget(page());
        QApplication::processEvents();
        on.log().clear();
    }

    void hold(const char* entry, std::int32_t value) {
        const std::vector<std::int32_t> raw{value};
        EXPECT_EQ(on.module().setEntryValues(entry, raw), std::nullopt) << entry;
    }
    std::int32_t held(const char* entry) {
        return on.module().entryValues(entry).value_or(std::vector<std::int32_t>{-1}).at(0);
    }
    QWidget* page() { return on.window().component(QStringLiteral("TabSheetEmuLivello")); }
    controls::TZulComboBox& combo() {
        return *on.window().component<controls::TZulComboBox>(
            QStringLiteral("ComboBoxStatoRele1KeyOn"));
    }
    bool activeEnabled() {
        return on.window().component(QStringLiteral("Rele1TempoAttivoKeyOn"))->isEnabledTo(page());
    }
    bool restEnabled() {
        return on.window().component(QStringLiteral("Rele1TempoRiposoKeyOn"))->isEnabledTo(page());
    }
    void setEnabled(bool active, bool rest) {
        on.window().component(QStringLiteral("Rele1TempoAttivoKeyOn"))->setEnabled(active);
        on.window().component(QStringLiteral("Rele1TempoRiposoKeyOn"))->setEnabled(rest);
    }
    std::size_t writes() { return writesIn(on.log()); }

    WindowOnModule on;
};

enum class Zeroed { None, Active, Rest };

struct RelayCase {
    std::int32_t state;
    // Nothing when the edit keeps the state it had.
    std::optional<bool> active;
    std::optional<bool> rest;
    Zeroed zeroed;
};

// Each state with the user's choice (the sender) and after a load (no sender): which time edits
// take input, and which time a choice clears. A load clears nothing.
TEST(RelayControls, TheTimeEditsFollowTheStateAndOnlyAChoiceClearsATime) {
    const RelayCase cases[] = {
        {0, false, true, Zeroed::Active}, {1, true, false, Zeroed::Rest},
        {2, true, false, Zeroed::Rest},   {3, false, true, Zeroed::Active},
        {4, true, true, Zeroed::None},    {5, std::nullopt, std::nullopt, Zeroed::None},
    };
    for (const RelayCase& c : cases) {
        for (const bool withSender : {true, false}) {
            SCOPED_TRACE(std::to_string(c.state) + (withSender ? " chosen" : " loaded"));
            RelayRow relay(withSender ? 1 : c.state);
            // A state outside the list has no item: the user's side of it is no selection.
            if (withSender)
                relay.combo().setCurrentIndex(c.state < relay.combo().count() ? c.state : -1);
            relay.setEnabled(false, true);
            relay.on.log().clear();

            relay.on.window().UpdateRelayControls(withSender ? &relay.combo() : nullptr);

            EXPECT_EQ(relay.activeEnabled(), c.active.value_or(false));
            EXPECT_EQ(relay.restEnabled(), c.rest.value_or(true));
            const Zeroed zeroed = withSender ? c.zeroed : Zeroed::None;
            EXPECT_EQ(relay.held("Rele1TempoAttivoKeyOn"),
                      zeroed == Zeroed::Active ? 0 : kActiveTime);
            EXPECT_EQ(relay.held("Rele1TempoRiposoKeyOn"), zeroed == Zeroed::Rest ? 0 : kRestTime);
            EXPECT_EQ(relay.writes(), zeroed == Zeroed::None ? 0u : 1u);
        }
    }
}

// A choice on one combo leaves the other rows as they are.
TEST(RelayControls, AChoiceHandlesOnlyItsOwnRow) {
    RelayRow relay(0);
    auto* other = relay.on.window().component<controls::TZulComboBox>(
        QStringLiteral("ComboBoxStatoRele2KeyOn"));
    QWidget* otherActive = relay.on.window().component(QStringLiteral("Rele2TempoAttivoKeyOn"));
    otherActive->setEnabled(true);
    other->setCurrentIndex(0);
    relay.on.log().clear();

    relay.on.window().UpdateRelayControls(&relay.combo());

    EXPECT_TRUE(otherActive->isEnabledTo(relay.page()));
    EXPECT_EQ(relay.writes(), 1u);
}

// The user's key steps on the closed list: the combo writes the state it shows, which the
// module's old state must not replace.
TEST(RelayControls, AKeyStepOnTheClosedListWritesTheChosenState) {
    const struct {
        std::int32_t from;
        Qt::Key key;
        std::int32_t chosen;
        bool active;
        bool rest;
        std::int32_t activeTime;
        std::int32_t restTime;
    } steps[] = {
        {3, Qt::Key_Down, 4, true, true, kActiveTime, kRestTime},
        {1, Qt::Key_Up, 0, false, true, 0, kRestTime},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.chosen);
        RelayRow relay(step.from);
        ASSERT_EQ(relay.combo().ItemIndex(), step.from);
        relay.combo().setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&relay.combo(), step.key);
        WindowOnModule::deliver();

        EXPECT_EQ(relay.held("StatoRele1KeyOn"), step.chosen);
        EXPECT_EQ(relay.combo().ItemIndex(), step.chosen);
        EXPECT_EQ(relay.activeEnabled(), step.active);
        EXPECT_EQ(relay.restEnabled(), step.rest);
        EXPECT_EQ(relay.held("Rele1TempoAttivoKeyOn"), step.activeTime);
        EXPECT_EQ(relay.held("Rele1TempoRiposoKeyOn"), step.restTime);
    }
}

// Passing an item of the open list chooses nothing yet: Escape takes it back, and no time may be
// lost on the way.
TEST(RelayControls, BrowsingTheOpenListAndEscapingWritesNothing) {
    RelayRow relay(4);
    relay.combo().setFocus(Qt::OtherFocusReason);
    relay.combo().SetDroppedDown(true);
    QApplication::processEvents();
    ASSERT_TRUE(relay.combo().DroppedDown());
    QWidget* list = QApplication::focusWidget();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    WindowOnModule::deliver();

    EXPECT_EQ(relay.writes(), 0u);
    EXPECT_EQ(relay.held("StatoRele1KeyOn"), 4);
    EXPECT_EQ(relay.held("Rele1TempoAttivoKeyOn"), kActiveTime);
    EXPECT_EQ(relay.held("Rele1TempoRiposoKeyOn"), kRestTime);
}

// A configuration load puts the file's relay states into the module; the time edits follow
// them, read back from the module.
TEST(RelayControls, AConfigurationLoadRefreshesTheTimeEdits) {
    RelayRow relay(1);
    const QString folder = relay.on.under.dataFolder() + QStringLiteral("Configuration");
    relay.on.under.dialogs.answerSaveFile(folder + QStringLiteral("/relays"));
    relay.on.window().action(QStringLiteral("ActionSalvaFile"))->trigger();
    WindowOnModule::deliver();
    relay.hold("StatoRele1KeyOn", 0);
    relay.setEnabled(false, true);

    relay.on.under.dialogs.answerOpenFile(folder + QStringLiteral("/relays.tap"));
    relay.on.window().action(QStringLiteral("ActionCaricaFile"))->trigger();
    WindowOnModule::deliver();

    EXPECT_EQ(relay.held("StatoRele1KeyOn"), 1);
    EXPECT_TRUE(relay.activeEnabled());
    EXPECT_FALSE(relay.restEnabled());
}

}  // namespace
