#pragma once

#include "app/configuration/ConfigurationLoader.h"

class TSerialDataModule;

namespace app {

// The serial data module as the window's configuration loader.
class SerialConfigurationLoader final : public ConfigurationLoader {
public:
    // `module` must outlive this object.
    explicit SerialConfigurationLoader(TSerialDataModule& module) : module_(module) {}

    void LoadConfiguration(QWidget* window, const QString& fileName,
                           bool fromStandardArchive) override;

private:
    TSerialDataModule& module_;
};

}  // namespace app
