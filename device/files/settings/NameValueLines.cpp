/*
 * Treats a string list as a small table that is scanned from the top on every access, so callers
 * may change the list freely between calls.
 */
#include "device/files/settings/NameValueLines.h"

namespace nameValueLines {

QString nameOf(const QString& line) {
    const qsizetype separator = line.indexOf(u'=');
    // A line without "=" is all name, so a lookup finds it and reads an empty value.
    return separator < 0 ? line : line.left(separator);
}

QString valueOf(const QString& line) {
    const qsizetype separator = line.indexOf(u'=');
    return separator < 0 ? QString() : line.mid(separator + 1);
}

qsizetype indexOfName(const QStringList& lines, const QString& name) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (nameOf(lines[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString value(const QStringList& lines, const QString& name) {
    const qsizetype index = indexOfName(lines, name);
    return index < 0 ? QString() : valueOf(lines[index]);
}

void setValue(QStringList& lines, const QString& name, const QString& value) {
    // A present line keeps its own spelling: setting "KEY" to "2" turns "Key=1" into "Key=2". Only
    // the first match is changed or removed, so a removal can bring a later line of the same name
    // into effect.
    const qsizetype index = indexOfName(lines, name);
    if (index < 0)
        lines.append(name + u'=' + value);
    else if (value.isEmpty())
        lines.removeAt(index);
    else
        lines[index] = nameOf(lines[index]) + u'=' + value;
}

bool remove(QStringList& lines, const QString& name) {
    const qsizetype index = indexOfName(lines, name);
    if (index < 0)
        return false;
    lines.removeAt(index);
    return true;
}

}  // namespace nameValueLines
