#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Qt forms of the Windows-1252 table, for the program's own readers and writers of 8-bit text.
namespace platform {

QString decodeWindows1252(QByteArrayView bytes);
QByteArray encodeWindows1252(QStringView text);

}  // namespace platform
