/*
 * Carries settings stored under an older key, or without advance steps, over to the keys read
 * today by changing the ini object in place.
 */
#include "device/files/configuration/ConfigurationMigrations.h"

#include "device/files/ini/CustomIniFile.h"
#include "device/modules/dictionary/SerialModuleEntries.h"

void migrateConfigurationKeys(TCustomIniFile& ini) {
    // Note the blank in this section's name and the underscore in the next one's: both
    // sections exist, apart.
    const QString sound = QStringLiteral("CONFIGURAZIONE FONICA");
    const QString oldDuration =
        ini.ReadString(sound, QStringLiteral("TEMPO_DURATA_LIVELLO_COSTANTE"), QString());
    // An absent old key reads as empty, and then the current key keeps what it has.
    if (!oldDuration.isEmpty())
        ini.WriteString(sound, QStringLiteral("TempoPerDurataLivelloCostante"), oldDuration);

    const QString advance = QStringLiteral("CONFIGURAZIONE_ANTICIPO");
    // The first step decides for all: missing or 0, it has the whole series written from the
    // defaults, fractions dropped.
    if (ini.ReadInteger(advance, QStringLiteral("GradiTraModificaAnticipo0"), 0) == 0) {
        int i = 0;
        for (const double step : dictionary::kDefaultsGradiTraModificaAnticipo)
            ini.WriteInteger(advance, QStringLiteral("GradiTraModificaAnticipo%1").arg(i++),
                             int(step));
    }
}
