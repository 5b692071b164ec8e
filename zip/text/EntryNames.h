#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

// The rules for the names of archive entries: how a name is stored, cleaned and hashed.
namespace zip {

inline constexpr int kZipIdInvalidFilename = 10309;
inline constexpr int kLongestEntryName = 260;

using TraceSink = std::function<void(const QString& text)>;

// "\" becomes "/"; control codes and ' * : < > ? | become "#$" and two hexadecimal digits.
QString ToHeaderForm(const QString& name);
// Drops a drive or a server and share, a leading ".\" and, with `nameOnly`, the folders; at
// most 260 characters. A server path without a share gives empty text and a trace line.
QString StripDrive(const QString& path, bool nameOnly, const TraceSink& trace);
// 0 with `name` cleaned, or -10309.
int CleanName(QString& name, bool addDirNames, const TraceSink& trace);
// The naming rules, with "/" as the folder separator.
bool IsInvalidName(const QString& name);
// Over the UTF-16 units as they are; equal names hash equal, whatever their case is not.
quint32 NameHash(const QString& name);
// NameHash of the name that stored ASCII bytes decode to, "/" read as "\".
quint32 StoredNameHash(const QByteArray& ascii);

}  // namespace zip
