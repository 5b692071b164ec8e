#pragma once

#include <QString>
#include <QStringList>

// Lists of name=value lines, as the settings components keep them: the name is the text before
// the first "=", names match without regard to letter case, and the first line of a name wins.
namespace nameValueLines {

QString nameOf(const QString& line);
QString valueOf(const QString& line);
// -1 when no line has the name.
qsizetype indexOfName(const QStringList& lines, const QString& name);
// The value of the first line of `name`; empty when there is none.
QString value(const QStringList& lines, const QString& name);
// An absent name gets a line appended, even with an empty value; a present one takes the new
// value, and an empty value removes its line.
void setValue(QStringList& lines, const QString& name, const QString& value);
// Removes the first line of the name; false when there is none.
bool remove(QStringList& lines, const QString& name);

}  // namespace nameValueLines
