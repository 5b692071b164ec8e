#pragma once

#include "device/modules/personalisation/Personalisation.h"

class TZulRegistryData;

// The registry setting `PersData` of the program's settings component.
class RegistryPersData final : public PersDataStore {
public:
    explicit RegistryPersData(TZulRegistryData& registry) : registry_(registry) {}

    QString persData() const override;
    void storePersData(const QString& value) override;

private:
    TZulRegistryData& registry_;
};
