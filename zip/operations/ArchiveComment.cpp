// Writing a new archive comment: a copy of the archive up to its end record, the end record with
// the new length and the comment, renamed over the archive.
#include <new>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/Worker.h"

namespace zip {

namespace {

constexpr qint64 kEndSize = 22;
constexpr quint32 kEndSignature = 0x06054B50;
constexpr int kCommentLengthAt = 20;
constexpr int kIdNoMemory = 10103;

quint32 le32(const char* at) {
    return static_cast<quint8>(at[0]) | (static_cast<quint8>(at[1]) << 8) |
           (static_cast<quint8>(at[2]) << 16) |
           (static_cast<quint32>(static_cast<quint8>(at[3])) << 24);
}

}  // namespace

void TZAWorker::SetZipComment(const QByteArray& comment) {
    if (ArchiveName().isEmpty())
        throw EZipArchiver::fromId(kZipIdNoZipFile, true);
    // A refused comment leaves the file as it was: the failure is reported and the directory
    // and comment are read from the file again, so that the next operation runs on it.
    try {
        writeComment(comment);
        return;
    } catch (const EZipArchiver& e) {
        ReportException(e);
    } catch (const std::bad_alloc&) {
        ReportId(kIdNoMemory, true);
    }
    SetComment({});
    ReloadZip();
}

void TZAWorker::writeComment(const QByteArray& comment) {
    TZAZipFile archive(*this);
    archive.SetFileName(ArchiveName());
    const int opened = archive.OpenZip(true, true);
    archive.Close();
    if (opened < 0) {
        if (opened == -kZipIdInputMissing)
            SetErrCode(kZipIdInputMissing);
        else
            throw EZipArchiver::fromId(-opened, true);
        return;
    }
    if (archive.ZipComment() == comment)
        return;
    if (!TZAEOC::CommentFits(comment))
        throw EZipArchiver::fromId(kZipIdEndWriteError, true);
    // Records whose lengths ran on into the end record were read from bytes a new comment
    // replaces: written, the entries listed now would be gone.
    const TZAZipFile* listed = CentralDir().CurrentArchive();
    if (listed && listed->FileName() == archive.FileName() &&
        listed->EOCOffset == archive.EOCOffset &&
        listed->DirectoryEnd() > archive.EOCOffset + kCommentLengthAt)
        throw EZipArchiver::fromId(kZipIdStructureWarning, true);

    TZAWorkFile copy(*this);
    if (!copy.CreateTemp(QStringLiteral("ZI$"), archive.FileName()))
        throw EZipArchiver::fromId(kZipIdCreateOutput, true);
    if (!archive.Open(0))
        throw EZipArchiver::fromId(kZipIdCannotOpen, true);
    // A part of a multi-part set is found again by its date.
    if (archive.Spanned)
        copy.SetFileDateStamp(archive.LastWriteDosDate());
    archive.SeekCheck(0, 0, kZipIdSeekError);
    if (copy.CopyFrom(archive, archive.EOCOffset) != archive.EOCOffset)
        throw EZipArchiver::fromId(kZipIdEndWriteError, true);
    char end[kEndSize];
    archive.SeekCheck(archive.EOCOffset, 0, kZipIdSeekError);
    archive.ReadCheck(end, kEndSize, kZipIdEndReadError);
    if (le32(end) != kEndSignature)
        throw EZipArchiver::fromId(kZipIdEndReadError, true);
    end[kCommentLengthAt] = static_cast<char>(comment.size() & 0xFF);
    end[kCommentLengthAt + 1] = static_cast<char>((comment.size() >> 8) & 0xFF);
    const QByteArray tail = QByteArray(end, kEndSize) + comment;
    if (copy.WriteRaw(tail.constData(), tail.size()) != tail.size())
        throw EZipArchiver::fromId(kZipIdEndWriteError, true);
    archive.Close();
    if (!copy.Rename(archive.FileName(), DeleteToTrash()))
        throw EZipArchiver::fromId(kZipIdWriteError, true);
    List();
}

}  // namespace zip
