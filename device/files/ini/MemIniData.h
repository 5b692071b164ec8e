#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/ini/CustomIniFile.h"
#include "platform/files/AtomicFile.h"

// Ini data held entirely in memory, so that a decrypted configuration is read with the usual ini
// operations without its plain text ever reaching the disk. The text is 8-bit Windows-1252.
//
// The parser is lenient in the ways older files need: lines before the first header are dropped,
// ";" starts a comment only as a line's first character, a line without "=" is kept as it stands,
// and a header that repeats an existing name opens a second section, which lookups reach only
// once the first is erased.
// Sections and keys match without regard to letter case unless SetCaseSensitive(true).
class TMemIniData final : public TCustomIniFile {
public:
    // Reads `block`, which must outlive the object. UpdateFile replaces the caller's block.
    explicit TMemIniData(DataBlock& block);
    // Reads the whole of `stream` from its start, whatever its current position, into a block
    // of the object's own.
    explicit TMemIniData(QIODevice& stream);

    std::optional<QStringView> PeekValue(const QString& section,
                                         const QString& ident) const override;
    // Replaces the key's line in place, or appends it to its section, or appends a new section.
    void WriteString(const QString& section, const QString& ident, const QString& value) override;
    // A line without "=" gives an empty name.
    void ReadSection(const QString& section, QStringList& strings) const override;
    // Every section name in order, repeated names included.
    void ReadSections(QStringList& strings) const override;
    void ReadSectionValues(const QString& section, QStringList& strings) const override;
    void EraseSection(const QString& section) override;
    void DeleteKey(const QString& section, const QString& ident) override;
    // Rebuilds the block from the data: lines joined by CR LF, a line break after the last one.
    void UpdateFile() override;

    // Parses the block again, replacing all data; a null block gives no data.
    void LoadValues();
    // Parses `lines` as ini text, replacing all data.
    void SetStrings(const QStringList& lines);
    void Clear();
    // Appends, without clearing `strings` first, each section as its header, its lines and an
    // empty line.
    void GetStrings(QStringList& strings) const;
    // Writes the GetStrings text to `fileName`, replacing the file only once it is complete.
    [[nodiscard]] platform::FileWriteResult SaveToFile(const QString& fileName) const;

    bool GetCaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    // Set by loading and by every change; never cleared.
    bool Modified() const { return modified_; }

private:
    struct Section {
        QString name;
        QStringList lines;
        QHash<QString, qsizetype> firstLineOfName;
    };

    // Adds one line of ini text; `current` is the section that the lines go to, -1 before the
    // first header.
    void parseLine(QStringView raw, qsizetype& current);
    QString matchKey(QStringView text) const;
    // The entry of `name` in an index of sections or lines, -1 when there is none.
    qsizetype find(const QHash<QString, qsizetype>& index, const QString& name) const;
    qsizetype findSection(const QString& name) const;
    qsizetype findLine(const Section& section, const QString& ident) const;
    qsizetype AddSection(const QString& name);
    void appendLine(Section& section, const QString& line);
    // Lookups find the first section and the first line of a name.
    void indexSection(qsizetype index);
    void indexLine(Section& section, qsizetype index) const;
    void indexSections();
    void indexLines(Section& section) const;
    // A parse appends the lines of every section first, then indexes each section at its size.
    void indexAllLines();
    QByteArray text() const;

    DataBlock ownBlock_;
    DataBlock& block_;
    bool modified_ = false;
    bool caseSensitive_ = false;
    std::vector<Section> sections_;
    QHash<QString, qsizetype> firstSectionOfName_;
    // The last section looked up, by a copy of the name asked for; any change to the sections
    // forgets it.
    mutable std::optional<QString> lastSectionName_;
    mutable qsizetype lastSection_ = -1;
};
