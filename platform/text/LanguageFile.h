#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>
#include <optional>

#include "platform/files/AtomicFile.h"

namespace platform {

// The language library of this system ("Languages.dll" of the program): every text of every
// language under its resource id, and the two counts the library exports. The file is UTF-8 text
// with LF line ends:
//
//   VELMOR-LANGUAGES 1
//   MaxLanguages <n>      optional, 1 to 127
//   MaxStrings <n>        optional, 1 to 65,536; with both counts their product is at most 65,536
//   <id><TAB><text>       one line per text, ids strictly ascending, 0 to 65,535
//
// A text writes backslash, TAB, LF and CR as \\, \t, \n and \r. Every file has exactly one way
// of being written, so reading a file and writing it again gives the same bytes.
struct LanguageFile {
    static constexpr int kMaxLanguagesLimit = 127;
    static constexpr int kMaxStringsLimit = 65536;
    static constexpr qsizetype kMaxFileSize = 8 * 1024 * 1024;

    // Absent when the library exports no such count.
    std::optional<int> maxLanguages;
    std::optional<int> maxStrings;
    std::map<quint16, QString> texts;

    bool operator==(const LanguageFile&) const = default;
};

struct LanguageFileReadResult {
    std::optional<LanguageFile> file;
    // Where the file breaks the format: the line (from 1), or 0 when the fault is the whole file.
    qsizetype line = 0;
    QString error;
};

LanguageFileReadResult parseLanguageFile(QByteArrayView bytes);
// Reads the whole file, so nothing stays open afterwards.
LanguageFileReadResult readLanguageFile(const QString& path);

// The bytes of `file`, or nothing when it cannot be written in the format (`error` says why).
std::optional<QByteArray> serializeLanguageFile(const LanguageFile& file, QString* error = nullptr);
// Writes beside `path` and renames over it, so a failure leaves the previous file as it was.
FileWriteResult writeLanguageFile(const QString& path, const LanguageFile& file);

}  // namespace platform
