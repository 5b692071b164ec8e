#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// "AUTORUN.INF" of the program folder carries the installation's identifier on its last line.

// The last line of `content` (Windows-1252 text) cut to its last 36 characters. A final line
// break adds no empty line, and the line's trailing CR is dropped.
QString autorunIdentifier(QByteArrayView content);

// A few lines at most; anything larger is not the file the build writes.
inline constexpr qint64 kMaxAutorunSize = 64 * 1024;

// autorunIdentifier() of the file in `programFolder` whose name is "AUTORUN.INF" without regard
// to case; nothing when there is no such file, it cannot be read, or it is not a regular file of
// at most kMaxAutorunSize bytes.
std::optional<QString> readAutorunIdentifier(const QString& programFolder);
