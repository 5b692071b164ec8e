#include "device/files/CustomIniFile.h"

#include "device/files/IniIntegerText.h"

qint32 TCustomIniFile::ReadInteger(const QString& section, const QString& ident,
                                   qint32 defaultValue) const {
    return iniTextToInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, qint32 value) {
    WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident,
                              bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TCustomIniFile::SectionExists(const QString& section) const {
    QStringList names;
    ReadSection(section, names);
    return !names.isEmpty();
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) const {
    // A missing key returns whichever default it is given; a present one returns its own text
    // at least once. This keeps the implementation's own matching rules and its hashed lookups.
    return ReadString(section, ident, QStringLiteral("0")) != QStringLiteral("0") ||
           ReadString(section, ident, QStringLiteral("1")) != QStringLiteral("1");
}
