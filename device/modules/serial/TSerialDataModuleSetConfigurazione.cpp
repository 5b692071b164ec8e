#include <vector>

#include "device/files/configuration/ConfigurationName.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/system/Clock.h"

namespace {

std::vector<std::int32_t> cellsOf(const QByteArray& bytes) {
    std::vector<std::int32_t> cells;
    for (char byte : bytes)
        cells.push_back(std::uint8_t(byte));
    return cells;
}

// VettorePC as a configuration leaves it: the pending bit 1 cleared, the date in bytes 4 to 7.
std::vector<std::int32_t> configurationStamp(std::int32_t first, qint64 day) {
    std::vector<std::int32_t> bytes(30, 0);
    bytes[0] = first & ~2;
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(4 + i)] = std::int32_t((quint32(day) >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

bool TSerialDataModule::stampConfigurationDate(qint64 today) {
    // Bit 0 of the first byte is the module's own record of changes not yet stored: it goes
    // back as the module holds it now, so a cache that is not current cannot stand in for it.
    auto* pc = ValueAs<TZulVector>(u"VettorePC");
    if (!pc->ForceReload() || pc->RawValues().empty())
        return false;
    return pc->SetEcuData(configurationStamp(pc->RawValues()[0], today));
}

void TSerialDataModule::SetConfigurazione(const QString& name) {
    const QString shortName = device::configurationNameOf(name);
    const std::vector<std::int32_t> cells = cellsOf(device::configurationNameBytes(shortName));
    const qint64 today = device::dayCount(platform::currentClock().now().date());

    bool written = true;
    if (LinkIsOpen()) {
        const auto writeName = [&cells](TZulSerialData* value) {
            auto* vector = qobject_cast<TZulVector*>(value);
            return vector && vector->SetEcuData(cells);
        };
        switch (Identity.DeviceType) {
            case 60:
                written = writeName(Value(u"NomeConfigurazione"));
                if (written && !stampConfigurationDate(today))
                    postDeviceEventToAllForms(deConfigurationDateRefused, 0);
                break;
            case 89:
                written = writeName(Value(u"NomeConfigurazioneEmuPress"));
                break;
            case 95:
                written = writeName(Value(u"NomeConfEmuLivelloUSA"));
                break;
            case 99:
                written = LevelEmulator() &&
                          writeName(LevelEmulator()->Value(u"NomeConfigurazioneEmuLiv"));
                break;
            default:
                // Modules without a name vector keep no configuration name.
                return;
        }
    }
    if (written) {
        ConfigurationName = shortName;
        postDeviceEventToAllForms(deConfigurationName, today);
    } else {
        postDeviceEventToAllForms(deConfigurationNameRefused, 0);
    }
}
