/*
 * Derives the typed and convenience operations from the virtual string ones, so every
 * implementation stores and reads them alike. Reads and the test for a key come down to PeekValue,
 * writes to WriteString, and the test for a section to ReadSection.
 */
#include "device/files/ini/CustomIniFile.h"

#include "device/files/ini/IniIntegerText.h"

std::optional<QString> TCustomIniFile::ReadValue(const QString& section,
                                                 const QString& ident) const {
    const std::optional<QStringView> text = PeekValue(section, ident);
    if (!text)
        return std::nullopt;
    return text->toString();
}

QString TCustomIniFile::ReadString(const QString& section, const QString& ident,
                                   const QString& defaultValue) const {
    return ReadValue(section, ident).value_or(defaultValue);
}

qint32 TCustomIniFile::ReadInteger(const QString& section, const QString& ident,
                                   qint32 defaultValue) const {
    // A missing key is parsed as an empty view, which is no integer, so it reaches the default by
    // the same path as unreadable text.
    return iniTextToInteger(PeekValue(section, ident).value_or(QStringView()))
        .value_or(defaultValue);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, qint32 value) {
    WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident,
                              bool defaultValue) const {
    // Only integer text counts: "2" reads as true and "0" as false, while "true" gives the
    // default.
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
    return PeekValue(section, ident).has_value();
}
