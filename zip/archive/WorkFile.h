#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zip/core/ZipEnums.h"
#include "zip/files/FileSystem.h"
#include "zip/files/TZAWorkDrive.h"

namespace zip {

class TZACore;
class TZAWorkFile;

inline constexpr int kZipIdNoInput = 11001;
inline constexpr int kZipIdCannotOpen = 11002;
inline constexpr int kZipIdSeekError = 11008;
inline constexpr int kZipIdReadError = 11054;
inline constexpr int kZipIdWriteError = 11055;
inline constexpr int kZipIdFileError = 11056;
inline constexpr int kZipIdFileSeekError = 11065;
inline constexpr int kZipIdCopying = 11406;
inline constexpr int kZipIdTooManyParts = 11068;

// How a write may treat the end of an output part.
struct WriteFlags {
    bool maySplit = false;
    bool mustNotSplit = false;
    bool reportNewPart = false;
};

// The bytes written (or a negative message id), and where they began.
struct WriteResult {
    qint64 count = 0;
    int part = 0;
    qint64 offset = 0;
    bool newPart = false;
};

// What the file under a name looked like when its handle was closed; a file replaced by a rename
// has another inode even with the same size and time.
struct FileSnapshot {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileSnapshot&) const = default;
};

// The kind a copy reports under a progress style (0 quiet, 1 all, 2 copies as whole files);
// -1 drops the report.
int ProgressKindFor(int style, int kind);

// The file a name stands for: a symbolic link followed to the file it names, so that a file put
// in its place goes beside that file and the link stays.
QString PlacedName(const QString& name);
// The mode a file put in `target`'s place gets: the old file's, else 0666 less the umask.
quint32 PlacedMode(const QString& target);

// The files of the archive now under `name`, opened as the set written there would be: they are
// what a new set at that name replaces.
QStringList ReplacedSetParts(TZACore& worker, const QString& name);
// The files the opened archive `set` was read from, each as the file it stands for.
QStringList PlacedPartsOf(const TZAWorkFile& set);

// The component's handle on one file: the archive read, the copy written in its place, a
// temporary file. Reads go through a buffer, so that loading a directory is not two system
// calls per entry.
class TZAWorkFile {
public:
    explicit TZAWorkFile(TZACore& worker);
    virtual ~TZAWorkFile();
    TZAWorkFile(const TZAWorkFile&) = delete;
    TZAWorkFile& operator=(const TZAWorkFile&) = delete;

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name);
    // Access in the low two bits: 0 read, 1 write, 2 both; never truncates.
    bool Open(int mode);
    bool CreateNew(const QString& name);
    // A new file named `prefix` and six random characters beside `target`, so that `Rename` can
    // put it in the target's place atomically.
    bool CreateTemp(const QString& prefix, const QString& target);
    void Close();
    // Replaces `newName` by this file; a failure leaves `newName` as it was.
    bool Rename(const QString& newName, bool allowUndo);
    // Removes the file `name`, to the trash when `allowUndo`, there as the file `trashedAs` when
    // given (the name it had before it was kept aside), else as itself. A file the trash does not
    // take (no trash folder could be made, or none on the file's device) goes for good as with
    // htdFinal, and the trace says so: a copy left beside the archive would be the user's
    // clutter. 0 when removed, -1 when there is no such file, 1 when it stays.
    int EraseOld(const QString& name, bool allowUndo, const QString& trashedAs = {});

    qint64 ReadRaw(char* buffer, qint64 count);
    // `wholeField`: the bytes of one field of a record, never split across parts.
    qint64 Read(char* buffer, qint64 count, bool wholeField = false);
    void ReadCheck(char* buffer, qint64 count, int errorId);
    qint64 ReadFields(char* buffer, std::span<const int> sizes);
    qint64 ReadToStream(QIODevice& stream, qint64 count);

    qint64 WriteRaw(const char* buffer, qint64 count);
    WriteResult Write(const char* buffer, qint64 count, WriteFlags flags = {});
    void WriteCheck(const char* buffer, qint64 count, int errorId);
    qint64 WriteFromStream(QIODevice& stream, qint64 count);
    qint64 CopyFrom(TZAWorkFile& source, qint64 count);

    qint64 Seek(qint64 offset, int origin);
    // Id -1 raises 11008, 0 raises 11065, any other id itself.
    qint64 SeekCheck(qint64 offset, int origin, int errorId);
    qint64 SeekFromStart(qint64 offset) { return Seek(offset, 0); }
    qint64 Position();
    bool AtEnd();
    bool Truncate();
    // The open file's DOS date and time, local time; -1 when not open or not available.
    qint32 FileDate();
    // When the open file was last written, in nanoseconds since the epoch (UTC); taken from the
    // file itself, so a name replaced meanwhile does not change it.
    std::optional<qint64> LastWriteTime();
    // That time as a local DOS date and time; 0 when not open or not available.
    quint32 LastWriteDosDate();

    bool TakeSnapshot();
    bool Unchanged() const;
    const FileSnapshot& Snapshot() const { return snapshot_; }

    void ReportProgress(int kind, int id, qint64 size, const QString& name);
    void TraceLine(const QString& text);
    char* EnsureScratch(int size);

    TZACore& Worker() const { return *worker_; }
    TZAWorkDrive& Drive() { return drive_; }
    bool IsOpen() const { return handle_ != nullptr; }
    bool IsTemporary() const { return temporary_; }
    int OpenMode() const { return openMode_; }
    const QString& OpenedName() const { return openedName_; }
    int DiskNumber() const { return diskNumber_; }
    void SetDiskNumber(int part) { diskNumber_ = part; }
    int NumberOfParts() const { return numberOfParts_; }
    void SetNumberOfParts(int parts) { numberOfParts_ = parts; }
    qint64 FileSize() const { return fileSize_; }
    void SetFileSize(qint64 size) { fileSize_ = size; }
    int ArchiveKind() const { return archiveKind_; }
    void SetArchiveKind(int kind) { archiveKind_ = kind; }
    quint32 FileDateStamp() const { return fileDate_; }
    void SetFileDateStamp(quint32 dosDateTime) { fileDate_ = dosDateTime; }
    int ProgressStyle() const { return progressStyle_; }
    void SetProgressStyle(int style) { progressStyle_ = style; }
    quint32 Status() const { return status_; }
    void SetStatus(quint32 status) { status_ = status; }

    // Parts of a multi-part set. Kind 1 off, 2 on, any other on when the operation writes
    // multi-part.
    bool SetMultiPart(int kind);
    bool IsMultiPart() const { return multiPart_; }
    // Reads across parts from now on, where the file is.
    void MarkMultiPart() { multiPart_ = true; }
    // Makes part `part` the open input; a missing part raises 11001.
    void SetDisk(int part);
    void GetDisk(int part, bool wantEmpty);
    // Waits for the part's disk; parts are files side by side, so it is always there and only a
    // pending cancel stops the wait.
    void AskForDisk(bool forWriting, bool acceptUnformatted);
    // Puts the current part's name in place; false when it cannot be reached.
    bool FindVolume();
    // 0 not determined, 2 numbered names, 3 numbered extensions.
    int NumberingStyle() const { return numberingStyle_; }
    void SetNumberingStyle(int style) { numberingStyle_ = style; }
    // The name the parts are named after: the plain name of a numbered set, the last part of
    // one with numbered extensions.
    const QString& PartsName() const { return partsName_; }
    void SetPartsName(const QString& name) { partsName_ = name; }
    // The current part's name in the set's style.
    QString CurrentPartName();
    // Every file of the opened archive: its parts in order, or the one file.
    QStringList PartNames() const;

    // Writing a set: every part is a temporary file beside its final name until the whole set
    // is written; FixLastPartName then renames them all into place, or none.
    WriteResult WriteMultiPart(const char* buffer, qint64 count, WriteFlags flags);
    void GetNewDisk();
    // The dialog's answer about replacing `partName`: 1 or 6 go on, 7 no, 2 cancel.
    int CheckDisk(const QString& partName, int previousDisk);
    // The prompt before an operation on an archive whose request for a part was cancelled: the
    // dialog's result, 2 for cancel.
    int AskAnotherDisk(const QString& name);
    // 0, or a negative message id with every old file as it was.
    int FixLastPartName();
    // A rewrite of the set read from `parts`: exactly those files are replaced, whatever the new
    // set's name holds. A new set of one file whose name holds a file that is none of them goes
    // to `alone` (one of them) instead, so that nothing else is written over.
    void ReplaceSet(const QStringList& parts, const QString& alone);
    // The set's renames wait for PlacePart, so that a file written from the set goes into place
    // with it: `follower`'s temporary file is then renamed to `final` after the parts, in the
    // same all-or-nothing step, and removed with the parts when they are not placed.
    void HoldRenames() { holdRenames_ = true; }
    bool AddFollower(TZAWorkFile& follower, const QString& final);
    int PlaceParts();
    // The message id a multi-part write stopped on; the layers above report a write error.
    int PartFailure() const { return partFailure_; }

private:
    // An OnStatusDisk handler's answer as a dialog result; none without a handler.
    std::optional<int> statusDiskAnswer(int previousDisk, const QString& file,
                                        TZAZipDiskStatus status);
    bool closeHandle();
    // Puts the descriptor where the reader stands and forgets what the buffer held.
    bool dropReadBuffer();
    qint64 readAcrossParts(char* buffer, qint64 count, bool wholeField);
    void closePart();
    QString writtenPartName(int disk, bool last) const;
    // The mode a part written to `final` gets: the file's there, else the first replaced part's.
    quint32 partMode(const QString& final) const;
    int renameParts();
    // Erases what is left of the set the new one replaced.
    void eraseReplacedParts();
    void discardParts();
    // The old file kept under a private name while a new one takes its place: a hard link, or,
    // where there are none, the old file itself moved aside.
    struct Backup {
        QString name;
        QString target;  // the name the old file had: the trash takes it under that one
        bool moved = false;
    };
    bool keepBackupOf(const QString& target, Backup& backup);
    // Puts the old file back: over the new one when `replaced`, else where it was. False when
    // it cannot, the backup then staying where it is.
    static bool restoreBackup(const Backup& backup, const QString& target, bool replaced);
    void finishBackup(const Backup& backup, bool allowUndo);
    // Gives the file the mode of the file it replaces, writes it to the medium and closes it.
    bool settle(const QString& target);

    TZACore* worker_;
    TZAWorkDrive drive_;
    QString fileName_;
    QString openedName_;
    QString partsName_;
    std::unique_ptr<FileHandle> handle_;
    struct WrittenPart {
        QString temporary;
        QString final;
    };
    std::vector<WrittenPart> written_;
    std::vector<WrittenPart> followers_;
    QStringList replaced_;
    QString alone_;
    qint64 roomOnVolume_ = 0;
    qint64 volumeBytes_ = 0;
    int partFailure_ = 0;
    QByteArray readBuffer_;
    qint64 readPosition_ = 0;
    qint64 readLength_ = 0;
    QByteArray scratch_;
    FileSnapshot snapshot_;
    qint64 fileSize_ = 0;
    quint32 status_ = 0;
    quint32 fileDate_ = 0;
    int diskNumber_ = 0;
    int numberOfParts_ = 0;
    int openMode_ = 0;
    int progressStyle_ = 0;
    int archiveKind_ = 0;
    int numberingStyle_ = 0;
    bool temporary_ = false;
    bool multiPart_ = false;
    bool newDiskPending_ = false;
    bool holdRenames_ = false;
    bool replacedKnown_ = false;
};

}  // namespace zip
