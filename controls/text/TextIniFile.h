#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/ini/MemIniData.h"

// The values of an ini file of texts, read by the rules of the class library's file-backed ini
// that such files were written for: sections and keys match without regard to letter case and
// the first match wins, a line starting with ";" is a comment, and a value loses the blanks
// around it and one pair of matching quotes (" or ') around it. A ";" inside or after a value is
// part of it. The text is Windows-1252.
class TextIniValues {
public:
    explicit TextIniValues(QByteArrayView bytes);
    TextIniValues(const TextIniValues&) = delete;
    TextIniValues& operator=(const TextIniValues&) = delete;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    // Every section name in file order, repeats included.
    QStringList sections() const;
    // The keys of the first section of that name, in file order.
    QStringList keys(const QString& section) const;

private:
    DataBlock block_;
    TMemIniData ini_;
};

// An ini file of texts by name. Every read takes the file as it is on disk at that moment; a file
// that is missing, unreadable or larger than a language library may be has no keys.
class TextIniFile {
public:
    // A name without a folder lies in the data folder.
    explicit TextIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

private:
    QString fileName_;
};
