#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/programming/FirmwareCheckAnswer.h"

class DataBlock;
struct CatalogValue;
struct DeviceIdentity;
class TextSource;

namespace app {

// The resource of "Resources.dll" that a TAP entry's image is, for the connected module: 0 for
// an entry without image, none when the entry's number does not read.
std::optional<int> tapCatalogueResource(const CatalogValue& value, const QString& key,
                                        int deviceType, int deviceSubType);

// The resource of "Vivera.dll" for an OBD emulator of types 81 to 84: 0 for another type,
// none when the entry's number does not read.
std::optional<int> obdCatalogueResource(const CatalogValue& value, int deviceType);

// Of the firmware files of one code, the newest and what it leaves behind.
struct ObdFileChoice {
    // Empty when no name qualifies.
    QString kept;
    QStringList toDelete;
    int version = 0;
};

// Of a folder's file names, those of the firmware files whose name starts with `stem` ("Tipo",
// "P" for the later emulators, the file code): the stem taken letter for letter, whatever
// characters the code holds, then "_", any three characters and ".obd". Case is ignored, as
// the folder's names are for the program.
QStringList obdFilesOf(const QStringList& names, const QString& stem);

// Names carry their version as the three digits before ".obd"; names without them are no
// firmware file. Of equal versions the last in exact name order is kept, so that the choice
// never depends on the order a folder lists its files in.
ObdFileChoice chooseObdFile(QStringList names);

// The header of a decrypted OBD file compared with the module: 0, or -217 without a header,
// -212 for another customer's image, -213 for another type's. Versions are the record's
// business.
int obdFileHeaderCode(const DataBlock& image, const DeviceIdentity& id);

// How a catalogue run answers its check's code; the skip codes are the road's own business.
FirmwareCheckAnswer catalogueCheckAnswer(int code, bool obdRoad, TextSource& texts);

}  // namespace app
