/*
 * Turns file paths and dates into the forms a module stores, and day counts back into dates.
 */
#include "device/files/configuration/ConfigurationName.h"

#include "platform/text/Windows1252Text.h"

namespace device {

QString configurationNameOf(const QString& path) {
    // Without a separator both searches give -1, so the name starts at 0 and the whole path is
    // kept.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name.left(kConfigurationNameLength);
}

QByteArray configurationNameBytes(const QString& name) {
    QByteArray bytes = platform::encodeWindows1252(name).left(kConfigurationNameLength);
    // The cut above keeps this count from going negative.
    bytes.append(kConfigurationNameLength - bytes.size(), '\0');
    return bytes;
}

namespace {

QDate dayZero() {
    // 1 January 1900 is therefore day 2.
    return QDate(1899, 12, 30);
}

}  // namespace

qint64 dayCount(QDate date) {
    return dayZero().daysTo(date);
}

QDate dateOfDayCount(qint64 days) {
    return dayZero().addDays(days);
}

}  // namespace device
