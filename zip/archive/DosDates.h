#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// DOS date-times of archive entries: local time, date in the high 16 bits (years 1980-2107),
// time in the low 16 bits with two-second steps.
namespace zip {

// The file's last-write time; -1 when the file is missing or its year cannot be stored.
qint32 FileDosDate(const QString& path);
// The instant that a DOS date-time names in local time, as a UTC value; an invalid value when
// it names no real date and time.
QDateTime DosDateToDateTime(quint32 dosDateTime);
// The DOS form of `when` in local time; -1 outside the years 1980-2107.
qint32 DateTimeToDos(const QDateTime& when);

}  // namespace zip
