/*
 * Compares the bare file name, so "C:/Kit/Tarnvel.EXE" becomes "tarnvel" and matches, while
 * "tarnvel2.exe" does not.
 */
#include "device/modules/personalisation/TarnvelProgram.h"

#include <QFileInfo>

bool isTarnvelProgram(const QString& programFilePath) {
    QString name = QFileInfo(programFilePath).fileName().toLower();
    if (name.endsWith(QLatin1StringView(".exe")))
        name.chop(4);
    return name == QLatin1StringView("tarnvel");
}
