/*
 * Checks what becomes of changes the module holds but has not yet copied to its EEPROM when the
 * user disconnects, closes the window or presses the save button; a last test covers showing and
 * hiding the live value window. PendingChanges brings a connected window to the pending state and
 * then clears the protocol log, so that writes found later belong to the action under test.
 * writesIn reduces that log to pairs of code and value, which are compared with the expected store
 * writes in order. A dialog's answer has to be set before the action, because the question comes
 * up while the action runs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "device/link/DeviceEventCodes.h"
#include "device/values/TZulPacketData.h"
#include "tests/app/WindowOnModule.h"
#include "tests/app/main/LiveValueWindowDouble.h"

namespace {

using platform::MessageAnswer;
using protozul::Operation;

struct Write {
    int code;
    std::int32_t value;
    bool operator==(const Write&) const = default;
};

// Keeps the writes in call order, each with its last value, or 0 when the call carries none; other
// operations are dropped.
std::vector<Write> writesIn(const protozul::CallLog& log) {
    std::vector<Write> writes;
    for (const protozul::Call& call : log.calls()) {
        if (call.operation == Operation::WriteSingle || call.operation == Operation::WriteElement)
            writes.push_back({call.code, call.values.empty() ? 0 : call.values.back()});
    }
    return writes;
}

// A connected module with changes not yet in its EEPROM: the pending bit of VettorePC set and
// the module's report of it shown.
class PendingChanges {
public:
    // The log is cleared last, because connecting and the posted report may themselves leave calls
    // in it.
    explicit PendingChanges(std::uint8_t subType = 4) : on(profile(subType)) {
        window().ActionConnectExecute(window().action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        on.post(dePendingState, 3);
        on.log().clear();
    }

    app::TFormMain& window() { return on.window(); }
    QWidget* warning() { return window().component(QStringLiteral("LabelSaveWarning")); }
    // Codes are looked up by name, so the expectations hold whatever number the profile gives a
    // value.
    int codeOf(const char16_t* name) { return on.serial().Value(name)->SerialCode(); }
    // The writes that store the working data: the pending bit cleared, then the copy asked for.
    std::vector<Write> storeWrites() {
        // The pending value starts at 3, bits 0 and 1 set. Clearing bit 0 leaves 2, so the store
        // must not disturb the other bit. The order counts too, as the vectors are compared
        // element by element.
        return {{codeOf(u"VettorePC"), 2}, {codeOf(u"CopiaConfigurazione"), 1}};
    }
    // The status poll decodes a packet whose flags have bit 1 set.
    void pollFlagsWithBitOne() {
        auto* flags = on.serial().ValueAs<TZulPacketData>(u"Flags");
        // Works on a copy of packet 0 and changes just the byte at the flags' offset, so the rest
        // of the packet decodes as before. The timer tick makes the window read it, and the log is
        // then cleared of the poll's calls.
        std::vector<std::uint8_t> packet = on.module().profile().packets.at(0);
        packet.at(std::size_t(flags->Offset())) = 0x02;
        on.module().setPacket(0, packet);
        on.under.serialTimer->fire();
        WindowOnModule::deliver();
        ASSERT_EQ(flags->GetInt(), 2);
        on.log().clear();
    }

    WindowOnModule on;

private:
    static protozul::Profile profile(std::uint8_t subType) {
        protozul::Profile p = moduleProfile(60, subType, {4});
        // The same 3 that the constructor posts as the module's report, so the module and the
        // window agree at the start.
        const std::int32_t pending[] = {3};
        EXPECT_FALSE(protozul::setEntryValues(p, "VettorePC", pending));
        return p;
    }
};

TEST(Disconnect, AnsweredNoStoresNothingAndTheWindowResets) {
    PendingChanges module;
    module.on.under.dialogs.answerMessage(MessageAnswer::No);
    module.window().action(QStringLiteral("ActionDisconnect"))->trigger();
    WindowOnModule::deliver();
    ASSERT_EQ(module.on.under.dialogs.shown().size(), 1u);
    const auto& question = module.on.under.dialogs.shown()[0];
    EXPECT_EQ(question.text, QStringLiteral("T39"));
    EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(question.icon, platform::MessageIcon::Exclamation);
    EXPECT_TRUE(writesIn(module.on.log()).empty());
    EXPECT_EQ(module.window().StatusBarMain().PanelText(0), QString());
    EXPECT_TRUE(module.window().action(QStringLiteral("ActionConnect"))->isEnabled());
}

TEST(Disconnect, AnsweredYesStoresTheWorkingDataFirst) {
    PendingChanges module;
    module.on.under.dialogs.answerMessage(MessageAnswer::Yes);
    module.window().action(QStringLiteral("ActionDisconnect"))->trigger();
    EXPECT_EQ(writesIn(module.on.log()), module.storeWrites());
    EXPECT_TRUE(module.warning()->isHidden());
    const auto operations = module.on.log().operations();
    // The link must close after the two writes, since a closed link could not carry them.
    EXPECT_EQ(operations.back(), Operation::CloseLink);
}

class CloseTest : public ::testing::TestWithParam<MessageAnswer> {};

TEST_P(CloseTest, AsksAboutPendingChangesAndClosesWithEitherAnswer) {
    PendingChanges module;
    module.on.under.dialogs.answerMessage(GetParam());
    module.window().show();
    EXPECT_TRUE(module.window().close());
    EXPECT_FALSE(module.window().isVisible());
    EXPECT_EQ(module.on.under.dialogs.shown().at(0).text, QStringLiteral("T39"));
    // The answer decides only whether the working data is stored; the close succeeds and the
    // settings are written in both cases.
    EXPECT_EQ(writesIn(module.on.log()),
              GetParam() == MessageAnswer::Yes ? module.storeWrites() : std::vector<Write>{});
    EXPECT_TRUE(module.on.under.iniContent().contains("MainWidth"));
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest,
                         ::testing::Values(MessageAnswer::Yes, MessageAnswer::No));

TEST(EepromStore, IsRefusedWhileTheModuleFlagsBitOne) {
    PendingChanges module;
    module.pollFlagsWithBitOne();
    module.on.under.dialogs.answerMessage(MessageAnswer::Ok);
    module.window().component<QPushButton>(QStringLiteral("ButtonSaveInMemory"))->click();
    ASSERT_EQ(module.on.under.dialogs.shown().size(), 1u);
    EXPECT_EQ(module.on.under.dialogs.shown()[0].text, QStringLiteral("T38"));
    EXPECT_EQ(module.on.under.dialogs.shown()[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_TRUE(writesIn(module.on.log()).empty());
    EXPECT_FALSE(module.warning()->isHidden());
}

TEST(EepromStore, TheHighVariantStoresWhateverItsFlags) {
    // Sub type 6 meets the same flags that make sub type 4 refuse. No dialog answer is prepared,
    // as no question is expected.
    PendingChanges module(6);
    module.pollFlagsWithBitOne();
    module.window().component<QPushButton>(QStringLiteral("ButtonSaveInMemory"))->click();
    EXPECT_EQ(writesIn(module.on.log()), module.storeWrites());
    EXPECT_TRUE(module.warning()->isHidden());
}

TEST(EepromStore, AFailedPendingBitWriteKeepsTheWarningAndStillAsksForTheCopy) {
    PendingChanges module;
    module.on.module().faults().failCode(module.codeOf(u"VettorePC"), protozul::Direction::Write);
    module.window().ButtonSaveInMemoryClick(nullptr);
    WindowOnModule::deliver();
    // Only the last write is checked, which leaves open how many attempts at the failing one the
    // log holds. The warning must stay because the pending bit was not cleared.
    const std::vector<Write> writes = writesIn(module.on.log());
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), (Write{module.codeOf(u"CopiaConfigurazione"), 1}));
    EXPECT_FALSE(module.warning()->isHidden());
}

TEST(LiveValueWindow, ShowAndHideSwapTheCaptionAndHidingWritesItsPlaceAtOnce) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    LiveValueWindowDouble live;
    window.setLiveValueWindow(&live);
    QAction* showAction = window.action(QStringLiteral("ActionShowRealTime"));
    QAction* item = window.action(QStringLiteral("PannelloRealTimeON1"));

    // The same action shows, hides and shows again; the menu item's caption changes with the
    // state, T253 while visible and T252 while hidden.
    window.ActionShowRealTimeExecute(showAction);
    EXPECT_TRUE(live.visible);
    EXPECT_EQ(item->text(), QStringLiteral("T253"));
    EXPECT_EQ(live.placed, std::vector<QPoint>{QPoint(11, 22)});

    // Stands for the user moving the window. Hiding must take the current place, not the (11, 22)
    // it was given, and the next show must return to it.
    live.left = 300;
    live.top = 200;
    window.ActionShowRealTimeExecute(showAction);
    EXPECT_FALSE(live.visible);
    EXPECT_EQ(item->text(), QStringLiteral("T252"));
    const QByteArray ini = on.under.iniContent();
    EXPECT_TRUE(ini.contains("ShowLeft=300")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("ShowTop=200")) << ini.toStdString();

    window.ActionShowRealTimeExecute(showAction);
    EXPECT_EQ(live.placed.back(), QPoint(300, 200));
}

}  // namespace
