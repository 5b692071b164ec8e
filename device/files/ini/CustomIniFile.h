#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <utility>

// The ini interface that every configuration-file form reads and writes through, whatever holds
// the text: the in-memory ini of decrypted files or a plain ini file. Implementations provide
// the string operations; the typed ones are built on them here.
class TCustomIniFile {
public:
    explicit TCustomIniFile(QString fileName) : fileName_(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    // Empty for ini data that lives only in memory.
    const QString& FileName() const { return fileName_; }

    // The text after the first "=" of the key's line; none when section or key is missing.
    // The view holds until the ini next changes: a load parses every value where it stands.
    virtual std::optional<QStringView> PeekValue(const QString& section,
                                                 const QString& ident) const = 0;
    // PeekValue as a text of its own.
    std::optional<QString> ReadValue(const QString& section, const QString& ident) const;
    // ReadValue, or `defaultValue` when section or key is missing.
    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const;
    virtual void WriteString(const QString& section, const QString& ident,
                             const QString& value) = 0;
    // Replaces `strings` with the names of the section's lines, in order.
    virtual void ReadSection(const QString& section, QStringList& strings) const = 0;
    // Replaces `strings` with the section names, in order.
    virtual void ReadSections(QStringList& strings) const = 0;
    // Replaces `strings` with the section's lines as stored.
    virtual void ReadSectionValues(const QString& section, QStringList& strings) const = 0;
    virtual void EraseSection(const QString& section) = 0;
    virtual void DeleteKey(const QString& section, const QString& ident) = 0;
    // Writes the data back to where it came from.
    virtual void UpdateFile() = 0;

    // The key's text in the integer form of iniTextToInteger. Anything else, empty text
    // included, gives `defaultValue`, so two reads with different defaults tell a non-integer
    // from an integer.
    qint32 ReadInteger(const QString& section, const QString& ident, qint32 defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, qint32 value);
    // Any integer but 0 reads as true; written as "1" or "0".
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    // A section counts only when it has at least one line, as with the ini classes that the
    // program's files were always read with.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

private:
    QString fileName_;
};
