#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// "AUTORUN.INF" of the program folder carries the installation's identifier on its last line.

// The last line of `content` (Windows-1252 text) cut to its last 36 characters. A final line
// break adds no empty line, and the line's trailing CR is dropped.
QString autorunIdentifier(QByteArrayView content);

// autorunIdentifier() of the file in `programFolder` whose name is "AUTORUN.INF" without regard
// to case; nothing when there is no such file or it cannot be read.
std::optional<QString> readAutorunIdentifier(const QString& programFolder);
