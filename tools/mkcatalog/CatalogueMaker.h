#pragma once

#include <QByteArray>
#include <QString>

namespace mkcatalog {

// Makes a firmware catalogue from its readable source (UTF-8 ini text): every line must be a
// section header, a key=value entry, a comment or empty. The text is written in Windows-1252
// with CR LF line ends, encrypted, into `target`, which is replaced only once complete. False
// with the reason and its line in `error` when a line or a character does not fit, or the file
// cannot be written.
bool makeCatalogue(const QByteArray& source, const QString& target, QString& error);

}  // namespace mkcatalog
