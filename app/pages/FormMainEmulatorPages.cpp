#include "app/main/FormMain.h"
#include "controls/bound/ZulComboBox.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"

namespace app {

namespace {

constexpr int kLevelEmulator = 99;
constexpr int kKeyOnBit = 0x01;
constexpr int kRelay1ActiveBit = 0x40;
constexpr int kRelay2ActiveBit = 0x80;
constexpr int kMarkerAboveCombo = 4;

// One relay row: its state combo and its two time edits, all named after their data.
struct RelayRow {
    QString state;
    QString active;
    QString rest;
};

RelayRow relayRow(int relay, const char* key) {
    const QString r = QString::number(relay);
    const QString k = QString::fromLatin1(key);
    return {QStringLiteral("StatoRele") + r + k,
            QStringLiteral("Rele") + r + QStringLiteral("TempoAttivo") + k,
            QStringLiteral("Rele") + r + QStringLiteral("TempoRiposo") + k};
}

// In the order the rows are handled.
const RelayRow& row(int index) {
    static const RelayRow rows[] = {relayRow(1, "KeyOn"), relayRow(1, "KeyOff"),
                                    relayRow(2, "KeyOn"), relayRow(2, "KeyOff")};
    return rows[index];
}
constexpr int kRelayRows = 4;

QString comboOf(const RelayRow& relay) {
    return QStringLiteral("ComboBox") + relay.state;
}

}  // namespace

void TFormMain::connectEmulatorPageHandlers() {
    for (int i = 0; i < kRelayRows; ++i) {
        component<controls::TZulComboBox>(comboOf(row(i)))->OnChange = [this](QWidget& sender) {
            ComboBoxStatoRele1KeyOnChange(&sender);
        };
    }
}

void TFormMain::ComboBoxStatoRele1KeyOnChange(QObject* sender) {
    UpdateRelayControls(sender);
}

void TFormMain::UpdateRelayControls(QObject* sender) {
    // Only after a load: a user's choice comes before the combo writes it, so reloading then
    // would bring the module's old state back into the combo, and the combo would write that.
    if (!sender && serial_.LinkIsOpen() && serial_.Identity.DeviceType == kLevelEmulator) {
        for (int i = 0; i < kRelayRows; ++i) {
            for (const QString& datum : {row(i).state, row(i).active, row(i).rest})
                level_.Value(datum)->ForceReload();
        }
    }
    for (int i = 0; i < kRelayRows; ++i) {
        const RelayRow& relay = row(i);
        auto* combo = component<controls::TZulComboBox>(comboOf(relay));
        if (sender && sender->objectName() != combo->objectName())
            continue;
        const int state =
            sender ? combo->ItemIndex() : level_.ValueAs<TZulNumber>(relay.state)->GetInt();
        const QString* zeroed = nullptr;
        bool activeEnabled = true;
        bool restEnabled = true;
        switch (state) {
            case 0:
            case 3:
                activeEnabled = false;
                zeroed = &relay.active;
                break;
            case 1:
            case 2:
                restEnabled = false;
                zeroed = &relay.rest;
                break;
            case 4:
                break;
            default:
                continue;
        }
        component(relay.active)->setEnabled(activeEnabled);
        component(relay.rest)->setEnabled(restEnabled);
        // Browsing the open list is no choice yet: Escape may still take it back.
        if (sender && zeroed && !combo->DroppedDown())
            level_.ValueAs<TZulNumber>(*zeroed)->SetData(0);
    }
}

void TFormMain::EmulatorStatus(int status) {
    QWidget* markers[] = {component(QStringLiteral("ButtonImageRele1")),
                          component(QStringLiteral("ButtonImageRele2"))};
    for (QWidget* marker : markers)
        marker->show();
    const bool keyOn = (status & kKeyOnBit) != 0;
    QWidget* keyOnPicture = component(QStringLiteral("ImageKeyOn"));
    // The page is never current: the pictures' own flags are the state shown.
    if (keyOn != !keyOnPicture->isHidden()) {
        keyOnPicture->setVisible(keyOn);
        component(QStringLiteral("ImageKeyOff"))->setVisible(!keyOn);
        for (int relay = 0; relay < 2; ++relay) {
            const QWidget* combo = component(comboOf(row(2 * relay + (keyOn ? 0 : 1))));
            markers[relay]->move(markers[relay]->x(), combo->y() - kMarkerAboveCombo);
        }
    }
    for (const auto& [bit, active, rest] :
         {std::tuple{kRelay1ActiveBit, "ImageRele1Attivo", "ImageRele1Riposo"},
          std::tuple{kRelay2ActiveBit, "ImageRele2Attivo", "ImageRele2Riposo"}}) {
        const bool on = (status & bit) != 0;
        QWidget* activePicture = component(QString::fromLatin1(active));
        if (on != !activePicture->isHidden()) {
            activePicture->setVisible(on);
            component(QString::fromLatin1(rest))->setVisible(!on);
        }
    }
}

}  // namespace app
