#include <gtest/gtest.h>

#include <QToolButton>

#include "controls/bound/ZulLabel.h"
#include "tests/app/ShippedScenario.h"
#include "tests/app/WindowOnModule.h"

namespace {

// Every live label of the main window's pages, with the module type whose packet it shows: the
// pressure page, the level page's type-89 panel and relay group, the US level page.
struct LiveLabel {
    const char* name;
    int ownType;
};

const LiveLabel kLiveLabels[] = {
    {"ZulLabelDutyPompa", 89},  {"ZulLabelTensioneAD", 89},   {"ZulLabelResistenza", 89},
    {"ZulLabelTensione", 89},   {"ZulLabelStatoRele1", 99},   {"ZulLabelContSecRele1", 99},
    {"ZulLabelStatoRele2", 99}, {"ZulLabelContSecRele2", 99}, {"TensioneLetta", 95},
    {"ResistenzaVoluta", 95},   {"DutyCycleAttuale", 95},     {"ZulLabelStatoEmulazione", 95},
};

const QString kNoData = QStringLiteral("----");

QString shown(app::TFormMain& window, const char* name) {
    auto* label = window.component<controls::TZulLabel>(QString::fromLatin1(name));
    EXPECT_NE(label, nullptr) << name;
    return label ? label->Caption() : QString();
}

void connect(WindowOnModule& on) {
    app::TFormMain& window = on.window();
    window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
    WindowOnModule::deliver();
    ASSERT_TRUE(on.serial().Identity.DeviceOnline);
}

void disconnect(WindowOnModule& on) {
    app::TFormMain& window = on.window();
    window.ActionDisconnectExecute(window.action(QStringLiteral("ActionDisconnect")));
    WindowOnModule::deliver();
}

void pollTicks(WindowOnModule& on, int ticks) {
    for (int tick = 0; tick < ticks; ++tick) {
        for (ManualTimer* timer : {on.under.serialTimer, on.under.levelTimer}) {
            if (timer->isActive())
                timer->fire();
        }
        WindowOnModule::deliver();
    }
}

// Every label of another family than `type`'s shows no value after each of ten polls.
void expectForeignLabelsEmpty(WindowOnModule& on, int type) {
    for (int tick = 0; tick < 10; ++tick) {
        pollTicks(on, 1);
        for (const LiveLabel& label : kLiveLabels) {
            if (label.ownType != type) {
                EXPECT_EQ(shown(on.window(), label.name), kNoData)
                    << label.name << " at tick " << tick;
            }
        }
    }
}

// The demo module is a 313: its status packet, decoded into the pressure page's fields, gives
// numbers that mean nothing there.
TEST(ForeignLiveLabels, OnTheDemoTimingModuleEveryEmulatorLabelShowsNoValue) {
    WindowOnModule on(protozul::builtInProfile());
    connect(on);
    ASSERT_EQ(on.serial().Identity.DeviceType, 60);
    expectForeignLabelsEmpty(on, 60);

    // Neither a redraw of every value (a language switch) nor the end of the link brings the
    // other module's numbers back.
    on.window().component<QToolButton>(QStringLiteral("ButtonLingua0"))->click();
    disconnect(on);
    on.window().component<QToolButton>(QStringLiteral("ButtonLingua0"))->click();
    for (const LiveLabel& label : kLiveLabels)
        EXPECT_EQ(shown(on.window(), label.name), kNoData) << label.name << " offline";
}

TEST(ForeignLiveLabels, APressureEmulatorFeedsItsOwnPageAgainAfterAnotherModule) {
    WindowOnModule on(protozul::builtInProfile());
    connect(on);
    pollTicks(on, 3);
    disconnect(on);

    // Another module plugged in: the library makes it when it is loaded again.
    on.serial().ZulConnection().UnloadDll();
    on.under.protocol->setProfile(shippedScenario("EmuPress89-1"));
    connect(on);
    ASSERT_EQ(on.serial().Identity.DeviceType, 89);
    expectForeignLabelsEmpty(on, 89);
    for (const char* name : {"ZulLabelDutyPompa", "ZulLabelTensioneAD", "ZulLabelResistenza"})
        EXPECT_NE(shown(on.window(), name), kNoData) << name;
}

}  // namespace
