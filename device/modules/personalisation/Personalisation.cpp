/*
 * Works out the installation's edition from the program's name, then lets a stored identifier of
 * the right length override it through the library.
 */
#include "device/modules/personalisation/Personalisation.h"

#include "device/files/settings/AutorunFile.h"
#include "device/modules/personalisation/TarnvelProgram.h"
#include "platform/text/Windows1252Text.h"

std::optional<personalisation::MaskedIdentifier> maskedPersData(const QString& persData) {
    // A character the code page lacks still takes one byte, so the length is counted in bytes.
    const QByteArray bytes = platform::encodeWindows1252(persData);
    if (std::size_t(bytes.size()) != personalisation::kIdentifierLength)
        return std::nullopt;
    return personalisation::maskIdentifier(std::string_view(bytes.data(), bytes.size()));
}

bool updatePersData(PersDataStore& store, const std::optional<QString>& autorunIdentifier) {
    // An identifier equal to the stored one is skipped, so the settings are not saved again for
    // nothing.
    if (!autorunIdentifier ||
        std::size_t(autorunIdentifier->size()) != personalisation::kIdentifierLength ||
        *autorunIdentifier == store.persData())
        return false;
    store.storePersData(*autorunIdentifier);
    return true;
}

int personalisationId(const QString& programFilePath, const QString& programFolder,
                      PersDataStore& store, const GetPersFromGuidFunction& getPersFromGuid) {
    int edition = isTarnvelProgram(programFilePath) ? 1 : 0;
    // Must precede the read of the store below, so that an identifier just found in the file
    // already decides this run's edition.
    updatePersData(store, readAutorunIdentifier(programFolder));
    // The library's answer replaces the name-based edition whatever it is, including 0.
    if (const auto masked = maskedPersData(store.persData()))
        edition = getPersFromGuid(masked->data(), "");
    return edition;
}
