#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "zip/archive/WorkFile.h"

namespace zip {

// Status bits of reading the end of an archive.
inline constexpr int eocBadComment = 1;
inline constexpr int eocPrefixed = 2;
inline constexpr int eocFound = 8;
inline constexpr int eocZip64 = 64;

inline constexpr int kZipIdEndReadError = 11011;
inline constexpr int kZipIdEndWriteError = 11030;
inline constexpr int kZipIdNotAnArchive = 11036;
inline constexpr int kZipIdUnsupportedVersion = 11053;

// The end of an archive: the end record, the Zip64 locator and record, the archive comment.
class TZAEOC : public TZAWorkFile {
public:
    using TZAWorkFile::TZAWorkFile;

    // 0, eocBadComment and eocZip64 bits, or a negative message id.
    int ReadEOC();
    int ReadZip64EOC(int status);
    // A negative message id, or the eocBadComment and eocPrefixed bits.
    int CheckEOC(bool quick);
    // Writes at the current position; 22 plus the comment length, or a negative message id.
    int WriteEOC();
    int CommentLength() const { return static_cast<int>(zipComment_.size()); }
    // One byte per stored byte, as found; no code page applies.
    void AssignComment(const QByteArray& comment) { zipComment_ = comment; }
    const QByteArray& ZipComment() const { return zipComment_; }
    static bool IsZip64Locator(const char* block);
    // Where the last read found the Zip64 end record, -1 when it found none.
    qint64 Zip64EndOffset() const { return zip64EndAt_; }
    // A longer comment wraps its 16-bit length; one holding the signature would be taken for
    // the end record by the next reader.
    static bool CommentFits(const QByteArray& comment);

    int CentralDiskNo = 0;
    int CentralEntries = 0;
    qint64 CentralOffset = 0;
    qint64 CentralSize = 0;
    qint64 EOCOffset = 0;
    bool Spanned = false;
    qint64 PrefixSize = 0;
    int TotalEntries = 0;
    quint16 Z64VersionMadeBy = 0;
    quint16 Z64VersionNeeded = 0;
    bool Zip64 = false;
    qint64 Z64RecordSize = 0;

private:
    // The end record's fields as stored, so that only escaped ones take Zip64 values.
    struct StoredEnd {
        quint16 thisPart = 0;
        quint16 directoryPart = 0;
        quint16 entriesHere = 0;
        quint16 totalEntries = 0;
        quint32 directorySize = 0;
        quint32 directoryOffset = 0;
    };

    int takeEndRecord(const char* record, int status);
    // The Zip64 end record of the locator read at `locatorAt`, into `record`: where the locator
    // says, else directly before the locator. Its position, or -1 when it is at neither.
    qint64 findZip64End(const char* locator, qint64 locatorAt, char* record);

    StoredEnd stored_;
    qint64 zip64EndAt_ = -1;
    QByteArray zipComment_;
};

}  // namespace zip
