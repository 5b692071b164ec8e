/*
 * Reads the configuration's name from the vector that the device type selects, keeps it in
 * ConfigurationName and posts an event to the forms. Type 60 takes a path of its own, which also
 * reports the pending state and the stored date; the other types share the code after the switch.
 * Identity.DeviceType must therefore be decoded before the call.
 */
#include <QByteArray>
#include <chrono>

#include "device/link/DeviceEventCodes.h"
#include "device/modules/PendingMessages.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/system/Clock.h"
#include "platform/text/Windows1252Text.h"

namespace {

// VettorePC's first byte: changes not yet stored, and configuration changed since named.
constexpr int kPendingStateBits = 0x03;
// Where VettorePC keeps the configuration's date, little-endian.
constexpr int kDateFirstByte = 4;
constexpr int kDateBytes = 4;

// The module's name vector as text: its 8-bit characters up to the first zero. A vector whose
// read failed gives what its cache holds.
QString nameIn(TZulVector& vector) {
    vector.Reload();
    QByteArray bytes;
    for (std::int32_t raw : vector.RawValues()) {
        if ((raw & 0xFF) == 0)
            break;
        bytes.append(char(raw & 0xFF));
    }
    return platform::decodeWindows1252(bytes);
}

// Bytes 0x10, 0x27, 0, 0 give 0x2710, that is 10000. The cast through a signed 32-bit number makes
// four 0xFF bytes -1. The vector must hold at least eight elements.
qint64 storedDate(const TZulVector& pending) {
    const auto raw = pending.RawValues();
    std::uint32_t date = 0;
    for (int i = 0; i < kDateBytes; ++i)
        date |= std::uint32_t(raw[std::size_t(kDateFirstByte + i)] & 0xFF) << (8 * i);
    return qint64(std::int32_t(date));
}

}  // namespace

void TSerialDataModule::ReadConfigurationName() {
    TZulVector* names = nullptr;
    switch (Identity.DeviceType) {
        case 60: {
            // Stored even when empty, unlike the names of the other types.
            ConfigurationName = nameIn(*ValueAs<TZulVector>(u"NomeConfigurazione"));
            if (!LinkIsOpen()) {
                postDeviceEventToAllForms(deConfigurationName, 0);
                return;
            }
            auto* pending = ValueAs<TZulVector>(u"VettorePC");
            // One forced read serves both events: the state comes from element 0 (0x06 & 0x03
            // gives 2) and the date, further down, from the same cache.
            pending->ForceReload();
            postDeviceEventToAllForms(dePendingState, pending->RawValues()[0] & kPendingStateBits);
            processPendingMessages();
            platform::currentClock().sleep(std::chrono::milliseconds(1));
            postDeviceEventToAllForms(deConfigurationName, storedDate(*pending));
            return;
        }
        case 89:
            names = ValueAs<TZulVector>(u"NomeConfigurazioneEmuPress");
            break;
        case 95:
            names = ValueAs<TZulVector>(u"NomeConfEmuLivelloUSA");
            break;
        case 99:
            // Without a level emulator `names` stays null and the call ends with nothing changed.
            if (TDataModuleEmuLiv* level = LevelEmulator())
                names = level->ValueAs<TZulVector>(u"NomeConfigurazioneEmuLiv");
            break;
        default:
            break;
    }
    if (!names)
        return;
    const QString name = nameIn(*names);
    // An empty name leaves the previous ConfigurationName in place and posts nothing.
    if (name.isEmpty())
        return;
    ConfigurationName = name;
    postDeviceEventToAllForms(deConfigurationName, 0);
}
