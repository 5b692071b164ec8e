#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace device {

inline constexpr int kConfigurationNameLength = 40;

// The name under which a configuration file is known in a module: the file part of `path`
// (after the last "/" or "\"), without its last extension, cut to 40 characters.
QString configurationNameOf(const QString& path);

// The 40 bytes a module stores for `name`: Windows-1252 ("?" for characters it lacks), then zeros.
QByteArray configurationNameBytes(const QString& name);

// Days since 30 December 1899, the form in which modules keep dates.
qint64 dayCount(QDate date);
// The date of a day count; invalid when the count names no date.
QDate dateOfDayCount(qint64 days);

}  // namespace device
