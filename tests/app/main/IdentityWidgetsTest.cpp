/*
 * Connects a real main window to modules with chosen profiles and checks which widgets end up
 * shown, enabled, moved or filled. Each case builds its own WindowOnModule, runs connectFromCode
 * and then inspects the widgets by their component names, so nothing carries over from one module
 * to the next. Two tables cover type 89 and the timing modules by subtype, and a last test covers
 * the customer combo.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <optional>
#include <ostream>
#include <string>

#include "controls/base/ChildLabel.h"
#include "controls/entry/values/ValueEditEx.h"
#include "tests/app/WindowOnModule.h"

// What a connection leaves on the window's own widgets, module by module.
namespace {

// Runs the connect action without a sender and then calls deliver; the tests look at the widgets
// after both steps, so a new test should go through here too.
void connectFromCode(WindowOnModule& on) {
    on.window().ActionConnectExecute(nullptr);
    WindowOnModule::deliver();
}

// Takes the profile by value, so the change stays in the returned copy.
protozul::Profile withCustomer(protozul::Profile profile, std::uint8_t customer) {
    profile.identity.customer = customer;
    return profile;
}

struct LevelControlsCase {
    const char* name;
    protozul::Profile profile;
    bool shown;
    // Empty means that the row makes no claim and the gas supply check is skipped; it does not
    // mean disabled.
    std::optional<bool> gasSupply;

    friend void PrintTo(const LevelControlsCase& c, std::ostream* os) { *os << c.name; }
};

class LevelEmulatorControls : public ::testing::TestWithParam<LevelControlsCase> {};

TEST_P(LevelEmulatorControls, FollowThePressureEmulatorsSubType) {
    const LevelControlsCase& c = GetParam();
    WindowOnModule on(c.profile);
    app::TFormMain& window = on.window();
    connectFromCode(on);

    // isHidden reports a widget's own hidden state, whereas isVisible would also be false whenever
    // a parent is not on screen. The names listed must all switch together.
    for (const char* name :
         {"ZulCheckBoxAumentaTensioneEmulata", "ZulCheckBoxSchedaAlimGas",
          "ZulCheckBoxEmuConTensione", "ValoreLimiteTensioneEmulata", "PanelRealTimeData"})
        EXPECT_EQ(!window.component(QString::fromLatin1(name))->isHidden(), c.shown) << name;
    if (c.gasSupply) {
        EXPECT_EQ(window.component(QStringLiteral("SchedaAlimentataDaGas"))->isEnabled(),
                  *c.gasSupply);
    }
    // The remaining checks are about placement and apply just to the subtypes that show the
    // controls.
    if (!c.shown)
        return;
    const auto* seconds =
        window.component<controls::TValueEditEx>(QStringLiteral("SecondiTraModificaEmu"));
    const controls::TChildLabel* caption = seconds->EditLabel();
    EXPECT_EQ(caption->Caption(), QStringLiteral("T107"));
    const int limitTop = window.component(QStringLiteral("ValoreLimiteTensioneEmulata"))->y();
    const int voltageTop = window.component(QStringLiteral("ZulCheckBoxEmuConTensione"))->y();
    // The field continues the spacing of the two controls above it: with the voltage box at 30 and
    // the limit at 60, it belongs at 60 + (60 - 30) = 90, which is 2 * 60 - 30. Computing it from
    // the live positions avoids fixed pixels.
    EXPECT_EQ(seconds->y(), 2 * limitTop - voltageTop);
    // The caption stays above its field, where the next move of the field would put it anyway.
    EXPECT_EQ(caption->y() + caption->height() + caption->LabelSpacing(), seconds->y());
    EXPECT_EQ(caption->x(), seconds->x());
}

INSTANTIATE_TEST_SUITE_P(
    SubTypes, LevelEmulatorControls,
    ::testing::Values(LevelControlsCase{"Pressure1", moduleProfile(89, 1), true, true},
                      LevelControlsCase{"Pressure2", moduleProfile(89, 2), true, false},
                      LevelControlsCase{"LevelGauge10", moduleProfile(89, 10), true, {}},
                      LevelControlsCase{"PsaRsa11", moduleProfile(89, 11), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TimingControlsCase {
    const char* name;
    protozul::Profile profile;
    // True for the four type 60 rows and false for type 40, whatever the relays do.
    bool timingCommands;
    // Subtypes 0 and 1 of type 60 enable the relay fields, 2 and 4 disable them. The type 40 row
    // leaves this empty, and its relay fields are not checked.
    std::optional<bool> relays;

    friend void PrintTo(const TimingControlsCase& c, std::ostream* os) { *os << c.name; }
};

class TimingModuleControls : public ::testing::TestWithParam<TimingControlsCase> {};

TEST_P(TimingModuleControls, EnableTheLiveCommandsAndTheRelaysBySubType) {
    const TimingControlsCase& c = GetParam();
    WindowOnModule on(c.profile);
    app::TFormMain& window = on.window();
    connectFromCode(on);

    for (const char* name : {"ActionShowRealTime", "ActionVerticalPanel"})
        EXPECT_EQ(window.action(QString::fromLatin1(name))->isEnabled(), c.timingCommands) << name;
    if (!c.relays)
        return;
    for (const char* name : {"ZulComboEccitazioneRele", "ZulValEditDentiPerEccitazioneRele",
                             "ZulValEditGiriEccitazioneRele", "ZULValueEditRitardoStaccaRele"}) {
        // Looks at the widget and the parents between it and the window, but not at the window
        // itself, so a disabled window would not distort the result.
        EXPECT_EQ(window.component(QString::fromLatin1(name))->isEnabledTo(&window), *c.relays)
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, TimingModuleControls,
    ::testing::Values(TimingControlsCase{"Tessic0", moduleProfile(60, 0), true, true},
                      TimingControlsCase{"Tessic1", moduleProfile(60, 1), true, true},
                      TimingControlsCase{"Mubrel2", moduleProfile(60, 2), true, false},
                      TimingControlsCase{"Tessic4", moduleProfile(60, 4), true, false},
                      TimingControlsCase{"Drevo", moduleProfile(40, 0), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first two codes are known and select an entry; 77 is not, so the index is -1 and the
// question marks come from the placeholder.
TEST(CustomerCombo, ShowsTheModulesCustomerOrQuestionMarks) {
    const struct {
        std::uint8_t customer;
        int index;
        const char* shown;
    } rows[] = {{17, 3, "TXV"}, {255, 5, "NON DEFINITO"}, {77, -1, "????"}};
    for (const auto& row : rows) {
        // Converted to int because a std::uint8_t would be streamed as a character.
        SCOPED_TRACE(int(row.customer));
        WindowOnModule on(withCustomer(moduleProfile(60, 1), row.customer));
        connectFromCode(on);
        const auto* combo = on.window().component<QComboBox>(QStringLiteral("ComboBoxCliente"));
        EXPECT_EQ(combo->currentIndex(), row.index);
        // With no entry selected the current text is empty, and what the user sees is the
        // placeholder.
        EXPECT_EQ(row.index < 0 ? combo->placeholderText() : combo->currentText(),
                  QString::fromLatin1(row.shown));
    }
}

}  // namespace
