#include "app/configuration/SerialConfigurationLoader.h"

#include <QWidget>

#include "device/modules/serial/TSerialDataModule.h"

namespace app {

void SerialConfigurationLoader::LoadConfiguration(QWidget* window, const QString& fileName,
                                                  bool fromStandardArchive) {
    // The module reports its own failures; the window has nothing to add.
    module_.LoadConfiguration(window, fileName, fromStandardArchive);
}

}  // namespace app
