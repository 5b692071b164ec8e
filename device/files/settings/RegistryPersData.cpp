/*
 * Keeps one text among the program's string settings and calls for a save of all settings whenever
 * it is stored.
 */
#include "device/files/settings/RegistryPersData.h"

#include "device/files/settings/TZulRegistryData.h"

namespace {
const QString kPersData = QStringLiteral("PersData");
}

QString RegistryPersData::persData() const {
    return registry_.GetStringData(kPersData);
}

void RegistryPersData::storePersData(const QString& value) {
    registry_.SetStringData(kPersData, value);
    registry_.SaveData();
}
