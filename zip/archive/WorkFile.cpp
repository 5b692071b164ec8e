/*
 * Gives the archive code one file to read, write, copy and finally put in place of another. Reads
 * go through a 64 KB buffer, so the handle usually stands further on than the caller's position,
 * and whatever writes, seeks or truncates has to settle that difference first. Files in several
 * parts branch off to their own read and write routines. A temporary file is deleted by the
 * destructor unless Rename has moved it to its final name. Failures come back as negative message
 * ids or false, while the Check variants throw instead.
 */
#include "zip/archive/WorkFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

#include "zip/archive/DosDates.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/TZACore.h"
#include "zip/engine/ProcessUmask.h"
#include "zip/files/FileOps.h"

namespace zip {

namespace {

constexpr qint64 kReadBufferSize = 64 * 1024;
constexpr qint64 kStreamChunk = 20480;
constexpr int kCopyChunk = 10240;
constexpr int kCopyBlock = 100 * kCopyChunk;

// An empty name or a missing file gives a default snapshot, whose `exists` is what TakeSnapshot
// reports.
FileSnapshot snapshotOf(const QString& name) {
    if (name.isEmpty())
        return {};
    const FileStatus status = fileSystem().status(name);
    if (!status.exists)
        return {};
    return {true, status.device, status.inode, status.size, status.modifiedNs};
}

QString randomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return suffix;
}

// File systems without hard links answer with these; any other failure is a real one.
bool linksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == EXDEV;
}

// The bytes of the whole copy pieces within `count`, 0 for an error.
qint64 wholePieces(qint64 count) {
    return count > 0 ? count / kCopyChunk * kCopyChunk : 0;
}

}  // namespace

// Follows symbolic links to the real file, so that a replacement lands there and the link itself
// survives. A loop, or a chain of 40 links or more, gives back the name as it came.
QString PlacedName(const QString& name) {
    // A chain of links ends within this many steps unless it is a loop.
    constexpr int kMostLinks = 40;
    QString current = name;
    for (int step = 0; step < kMostLinks; ++step) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return name;
}

// A replacement takes over the permission bits of the file it replaces; a new name gets the mode
// for new files.
quint32 PlacedMode(const QString& target) {
    const FileStatus status = fileSystem().status(target);
    return status.exists ? status.mode & 07777 : engine::NewFileMode();
}

TZAWorkFile::TZAWorkFile(TZACore& worker) : worker_(&worker) {}

// The handle is closed before the temporary file is removed. The removal goes by the opened name,
// and only while `temporary_` is still set.
TZAWorkFile::~TZAWorkFile() {
    closeHandle();
    discardParts();
    if (temporary_ && fileSystem().status(openedName_).exists) {
        TraceLine(QStringLiteral("Trace: Deleting ") + openedName_);
        fileSystem().remove(openedName_);
    }
}

// An open file is closed even when the name stays the same.
void TZAWorkFile::SetFileName(const QString& name) {
    if (IsOpen())
        Close();
    if (name == fileName_)
        return;
    fileName_ = name;
    drive_.SetDrive(name);
}

bool TZAWorkFile::Open(int mode) {
    if (IsOpen())
        Close();
    TraceLine(QStringLiteral("Trace: Opening ") + fileName_);
    openedName_ = fileName_;
    // Only the low two bits choose the access. The full mode is kept, and closeHandle looks at
    // those bits again to tell whether the file's date may be set.
    handle_ = fileName_.isEmpty() ? nullptr : fileSystem().open(fileName_, mode & 3);
    openMode_ = mode;
    return IsOpen();
}

bool TZAWorkFile::CreateNew(const QString& name) {
    if (IsOpen())
        Close();
    // The new name becomes the object's own only when it had none. Otherwise `fileName_` stays and
    // just `openedName_` follows the file that is really open.
    if (!name.isEmpty() && fileName_.isEmpty())
        SetFileName(name);
    const QString target = name.isEmpty() ? fileName_ : name;
    if (target.isEmpty())
        return false;
    TraceLine(QStringLiteral("Trace: Creating ") + target);
    openedName_ = target;
    handle_ = fileSystem().create(target);
    if (handle_)
        worker_->AddTempFile(target, false);
    openMode_ = 1;
    return IsOpen();
}

bool TZAWorkFile::CreateTemp(const QString& prefix, const QString& target) {
    QString name;
    // The temporary file is made in the folder of the resolved target, so that the later rename
    // stays within one folder and need not copy data. The handle waits in a local variable because
    // SetFileName closes whatever is open.
    auto handle =
        fileSystem().createUnique(QFileInfo(PlacedName(target)).absolutePath(), prefix, name);
    if (!handle)
        return false;
    SetFileName(name);
    temporary_ = true;
    TraceLine(QStringLiteral("Trace: Created temporary ") + name);
    openedName_ = name;
    handle_ = std::move(handle);
    openMode_ = 1;
    return true;
}

void TZAWorkFile::Close() {
    closeHandle();
}

// Returns true when nothing was open. A failure to set the date or to close makes the result
// false, but the handle is given up either way.
bool TZAWorkFile::closeHandle() {
    if (!handle_)
        return true;
    dropReadBuffer();
    bool good = true;
    // The date is set only for a file opened with write access, and a `fileDate_` of 0 means that
    // none was asked for. Milliseconds times 1000000 give the nanoseconds the file system takes.
    if (fileDate_ != 0 && (openMode_ & 3) != 0) {
        const QDateTime when = DosDateToDateTime(fileDate_);
        if (when.isValid()) {
            TraceLine(QStringLiteral("Trace: Set file Date ") + openedName_ +
                      QStringLiteral(" to ") +
                      when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            good = fileSystem().setModified(openedName_, when.toMSecsSinceEpoch() * 1000000);
        }
    }
    auto handle = std::move(handle_);
    // The close stands first in the expression so that it runs even when setting the date failed.
    good = handle->close() && good;
    TraceLine(QStringLiteral("Trace: Closed ") + openedName_);
    // Taken after the close, so that the snapshot includes the final size and the date just set.
    TakeSnapshot();
    return good;
}

// Keeps the old file reachable under a hidden name beside it, for example ".a.zip.k3Xb9Q" for
// "a.zip". A hard link is preferred because the target never disappears meanwhile. A name already
// taken leads to another random suffix, up to 16 attempts, and failure leaves `backup` empty.
bool TZAWorkFile::keepBackupOf(const QString& target, Backup& backup) {
    FileSystem& files = fileSystem();
    const QString base = QFileInfo(target).absolutePath() + QLatin1Char('/') + QLatin1Char('.') +
                         QFileInfo(target).fileName() + QStringLiteral(".");
    for (int attempt = 0; attempt < 16; ++attempt) {
        backup.name = base + randomSuffix();
        backup.target = target;
        backup.moved = false;
        if (files.link(target, backup.name))
            return true;
        if (errno == EEXIST)
            continue;
        if (!linksUnsupported(errno))
            break;
        // Without hard links the old file itself steps aside under the private name; every
        // failure from here on brings it back.
        if (files.status(backup.name).exists)
            continue;
        if (files.rename(target, backup.name)) {
            backup.moved = true;
            return true;
        }
        break;
    }
    backup = {};
    return false;
}

// `replaced` tells whether the new file already stands under the target name. Without a backup
// there was no old file, so undoing means removing the new one. With a backup that was only linked
// and nothing replaced, the target is still the old file and just the extra name goes.
bool TZAWorkFile::restoreBackup(const Backup& backup, const QString& target, bool replaced) {
    FileSystem& files = fileSystem();
    if (backup.name.isEmpty())
        return !replaced || files.remove(target);
    // The old file goes back over the new one in one step: the name never stands empty, and a
    // failed return leaves the new file rather than nothing.
    if (replaced || backup.moved)
        return files.rename(backup.name, target);
    return files.remove(backup.name);
}

void TZAWorkFile::finishBackup(const Backup& backup, bool allowUndo) {
    if (!backup.name.isEmpty())
        EraseOld(backup.name, allowUndo, backup.target);
}

// A result above 0 from the first EraseFile call counts as failure and leads to permanent
// deletion; 0 or a negative result is returned as it is.
int TZAWorkFile::EraseOld(const QString& name, bool allowUndo, const QString& trashedAs) {
    if (allowUndo) {
        const int trashed = EraseFile(name, false, trashedAs);
        if (trashed <= 0)
            return trashed;
        TraceLine(QStringLiteral("Trace: Erase failed ") + name +
                  QStringLiteral(", deleting it for good"));
    }
    return EraseFile(name, true);
}

// Prepares the file for its rename: the permissions are set and the data is flushed to disk while
// it still has its old name. A crash after the rename then cannot leave the final name over
// unwritten data. A file that was already closed is opened again for this.
bool TZAWorkFile::settle(const QString& target) {
    if (!IsOpen() && !Open(2))
        return false;
    if (!dropReadBuffer() || !handle_->setMode(PlacedMode(target)) || !handle_->sync()) {
        closeHandle();
        return false;
    }
    return closeHandle();
}

// Puts this file under `name`, replacing what is there. The order matters: settle the contents,
// secure the old file, rename, sync the folder, and only then dispose of the backup. Until that
// last step a failure can still bring the old file back.
bool TZAWorkFile::Rename(const QString& name, bool allowUndo) {
    TraceLine(QStringLiteral("Trace: Rename ") + openedName_ + QStringLiteral(" to ") + name);
    FileSystem& files = fileSystem();
    const QString newName = PlacedName(name);
    const FileStatus target = files.status(newName);
    // A file nobody may write is one the user protected: it is not replaced.
    if (target.exists && (target.mode & 0222) == 0)
        return false;
    if (!settle(newName))
        return false;
    Backup backup;
    if (target.exists && !keepBackupOf(newName, backup))
        return false;
    if (!files.rename(fileName_, newName)) {
        restoreBackup(backup, newName, false);
        return false;
    }
    // The temporary name is gone: whatever follows, the file under the new one stays the
    // caller's.
    temporary_ = false;
    if (!files.syncFolder(QFileInfo(newName).absolutePath())) {
        // The replacement may not survive a crash: put the original back rather than report a
        // failure over a file that changed.
        restoreBackup(backup, newName, true);
        return false;
    }
    // The name is kept as the caller gave it, possibly a link, and not as the resolved path.
    fileName_ = name;
    openedName_ = name;
    finishBackup(backup, allowUndo);
    return true;
}

// Moves the handle back over the bytes read ahead but not yet consumed. With 65536 bytes buffered
// and 100 consumed it seeks back 65436, so the next write starts at byte 100.
bool TZAWorkFile::dropReadBuffer() {
    if (readLength_ == 0 || !handle_)
        return true;
    const qint64 unread = readLength_ - readPosition_;
    readPosition_ = readLength_ = 0;
    return unread == 0 || handle_->seek(-unread, 1) >= 0;
}

// Returns the bytes read, fewer than asked at the end of the file, or a negative id. A negative
// `count` is taken by its size. An error is returned even when some bytes had already been copied.
qint64 TZAWorkFile::ReadRaw(char* buffer, qint64 count) {
    if (!handle_)
        return -kZipIdReadError;
    count = count < 0 ? -count : count;
    qint64 total = 0;
    while (total < count) {
        if (readPosition_ < readLength_) {
            const qint64 take = std::min(count - total, readLength_ - readPosition_);
            std::copy_n(readBuffer_.constData() + readPosition_, take, buffer + total);
            readPosition_ += take;
            total += take;
            continue;
        }
        readPosition_ = readLength_ = 0;
        // Large remainders skip the buffer. A request for 100500 bytes with 500 buffered copies
        // those 500 and reads the other 100000 straight into the caller's memory. That one read
        // ends the call, so it may come back short.
        if (count - total >= kReadBufferSize) {
            const qint64 got = handle_->read(buffer + total, count - total);
            if (got < 0)
                return -kZipIdReadError;
            return total + got;
        }
        if (readBuffer_.size() < kReadBufferSize)
            readBuffer_.resize(kReadBufferSize);
        const qint64 got = handle_->read(readBuffer_.data(), kReadBufferSize);
        if (got < 0)
            return -kZipIdReadError;
        if (got == 0)
            break;
        readLength_ = got;
    }
    return total;
}

qint64 TZAWorkFile::Read(char* buffer, qint64 count, bool wholeField) {
    if (multiPart_)
        return readAcrossParts(buffer, count < 0 ? -count : count, wholeField);
    return ReadRaw(buffer, count);
}

// A short read throws just as an error does, so after a normal return the buffer is completely
// filled.
void TZAWorkFile::ReadCheck(char* buffer, qint64 count, int errorId) {
    if (Read(buffer, count) != count)
        throw EZipArchiver::fromId(errorId == 0 ? kZipIdReadError : errorId, true);
}

// Fields are stored back to back in `buffer`. In a multi-part file each is read by itself with
// `wholeField` set; otherwise sizes of 4 and 26 become a single read of 30 bytes. A short read is
// not an error here, so callers compare the total with the sum of the sizes.
qint64 TZAWorkFile::ReadFields(char* buffer, std::span<const int> sizes) {
    qint64 total = 0;
    if (multiPart_) {
        for (const int size : sizes) {
            const qint64 got = Read(buffer + total, size, true);
            if (got < 0)
                return got;
            total += got;
        }
        return total;
    }
    for (const int size : sizes)
        total += size;
    return ReadRaw(buffer, total);
}

qint64 TZAWorkFile::ReadToStream(QIODevice& stream, qint64 count) {
    QByteArray chunk(kStreamChunk, '\0');
    qint64 done = 0;
    while (done < count) {
        const qint64 want = std::min(kStreamChunk, count - done);
        const qint64 got = Read(chunk.data(), want);
        // The bytes of a short read still reach the stream before the error is returned.
        if (got > 0 && stream.write(chunk.constData(), got) != got)
            return -kZipIdWriteError;
        if (got != want)
            return got < 0 ? got : -kZipIdFileError;
        done += got;
    }
    return done;
}

// The read buffer is dropped first, since otherwise the bytes would land behind the data read
// ahead. The result may be smaller than `count`.
qint64 TZAWorkFile::WriteRaw(const char* buffer, qint64 count) {
    if (!handle_ || !dropReadBuffer())
        return -kZipIdWriteError;
    count = count < 0 ? -count : count;
    const qint64 put = handle_->write(buffer, count);
    return put < 0 ? -kZipIdWriteError : put;
}

WriteResult TZAWorkFile::Write(const char* buffer, qint64 count, WriteFlags flags) {
    if (multiPart_)
        return WriteMultiPart(buffer, count, flags);
    WriteResult result;
    // Part and offset are noted before the write, so they tell where the data begins.
    result.part = diskNumber_;
    result.offset = Position();
    result.count = WriteRaw(buffer, count);
    return result;
}

void TZAWorkFile::WriteCheck(const char* buffer, qint64 count, int errorId) {
    if (Write(buffer, count).count != count)
        throw EZipArchiver::fromId(errorId == 0 ? kZipIdWriteError : errorId, true);
}

qint64 TZAWorkFile::WriteFromStream(QIODevice& stream, qint64 count) {
    // A request beyond the stream's remaining bytes is cut down and is no error: asking for 100000
    // with 30000 left writes and returns 30000.
    count = std::min(count, stream.size() - stream.pos());
    QByteArray chunk(kStreamChunk, '\0');
    qint64 done = 0;
    while (done < count) {
        const qint64 want = std::min(kStreamChunk, count - done);
        const qint64 got = stream.read(chunk.data(), want);
        const qint64 put = got > 0 ? Write(chunk.constData(), got).count : got;
        if (got != want || put != got)
            return put < 0 ? put : -kZipIdFileError;
        done += got;
    }
    return done;
}

qint64 TZAWorkFile::CopyFrom(TZAWorkFile& source, qint64 count) {
    // The bytes move in blocks of whole pieces: one system call per 10240-byte piece made
    // rewriting a large archive twice as slow as a plain file copy. Progress still comes piece
    // by piece, and a failure still leaves exactly the whole pieces before it copied.
    char* scratch = EnsureScratch(kCopyBlock);
    qint64 total = 0;
    while (count > 0) {
        const qint64 want = std::min<qint64>(kCopyBlock, count);
        const qint64 got = source.Read(scratch, want);
        // A complete block is written whole, including an uneven last piece. After a short read
        // only whole pieces are: 25000 bytes of a larger block give 20480 written and reported,
        // and then the read error.
        const qint64 whole = got == want ? got : wholePieces(got);
        const qint64 put = whole > 0 ? Write(scratch, whole).count : 0;
        const qint64 copied = put == whole ? put : wholePieces(put);
        // A final block of 25000 bytes is reported as 10240, 10240 and 4520.
        for (qint64 done = 0; done < copied; done += kCopyChunk)
            ReportProgress(2, kZipIdCopying, std::min<qint64>(kCopyChunk, copied - done),
                           source.FileName());
        if (put != whole)
            return put < 0 ? put : -kZipIdWriteError;
        total += put;
        if (got != want)
            return got < 0 ? got : -kZipIdReadError;
        count -= put;
    }
    return total;
}

qint64 TZAWorkFile::Seek(qint64 offset, int origin) {
    if (!handle_)
        return -1;
    // A relative move starts from the caller's position, not from the handle's. With 65536 bytes
    // buffered and 100 consumed, moving on by 10 becomes -65426 and ends at 110. The buffer is
    // discarded for every origin.
    if (origin == 1 && readLength_ > 0) {
        offset -= readLength_ - readPosition_;
    }
    readPosition_ = readLength_ = 0;
    return handle_->seek(offset, origin);
}

// An `errorId` of -1 or 0 picks one of two general messages; other values are thrown as given.
qint64 TZAWorkFile::SeekCheck(qint64 offset, int origin, int errorId) {
    const qint64 position = Seek(offset, origin);
    if (position >= 0)
        return position;
    if (errorId == -1)
        throw EZipArchiver::fromId(kZipIdSeekError, true);
    throw EZipArchiver::fromId(errorId == 0 ? kZipIdFileSeekError : errorId, true);
}

// Subtracts the bytes read ahead, so the buffer stays usable: a handle at 65536 with 100 of 65536
// bytes consumed gives 100.
qint64 TZAWorkFile::Position() {
    if (!handle_)
        return -1;
    const qint64 position = handle_->seek(0, 1);
    return position < 0 ? position : position - (readLength_ - readPosition_);
}

bool TZAWorkFile::AtEnd() {
    if (!handle_)
        return false;
    const qint64 position = Position();
    // The comparison seeks to the end, so after a false result the file stands there and a caller
    // that reads on must seek back. The test for a negative position keeps two failed seeks from
    // looking equal.
    return position >= 0 && position == Seek(0, 2);
}

bool TZAWorkFile::Truncate() {
    // The handle is brought back to the caller's position before the cut.
    return handle_ && dropReadBuffer() && handle_->truncate();
}

// -1 stands for no open file or no status. LastWriteDosDate turns that into 0.
qint32 TZAWorkFile::FileDate() {
    const std::optional<qint64> written = LastWriteTime();
    if (!written)
        return -1;
    return DateTimeToDos(QDateTime::fromMSecsSinceEpoch(*written / 1000000, Qt::UTC));
}

std::optional<qint64> TZAWorkFile::LastWriteTime() {
    if (!handle_)
        return std::nullopt;
    const FileStatus status = handle_->status();
    if (!status.exists)
        return std::nullopt;
    return status.modifiedNs;
}

quint32 TZAWorkFile::LastWriteDosDate() {
    const qint32 date = FileDate();
    return date == -1 ? 0 : static_cast<quint32>(date);
}

bool TZAWorkFile::TakeSnapshot() {
    snapshot_ = snapshotOf(openedName_);
    return snapshot_.exists;
}

// Looks the file up again by name, so another file put under the same name is noticed through its
// device and inode.
bool TZAWorkFile::Unchanged() const {
    return snapshotOf(openedName_) == snapshot_;
}

// Translates a progress kind for the chosen style; -1 means that nothing is reported. Style 0
// folds 2, 3, 5 and 7 into 0, style 2 turns 2 into 7 and 5 into 6, and other styles pass kinds
// through.
int ProgressKindFor(int style, int kind) {
    if (style == 0) {
        if (kind == 1 || kind == 4 || kind == 6)
            return -1;
        if (kind == 2 || kind == 3 || kind == 5 || kind == 7)
            return 0;
    } else if (style == 2) {
        if (kind == 1 || kind == 4)
            return -1;
        if (kind == 2)
            return 7;
        if (kind == 5)
            return 6;
    }
    return kind;
}

void TZAWorkFile::ReportProgress(int kind, int id, qint64 size, const QString& name) {
    const int mapped = ProgressKindFor(progressStyle_, kind);
    if (mapped < 0)
        return;
    // A given name is shown as it is; the text belonging to the id is loaded only when the name is
    // empty and the id is 11401 or higher.
    const QString text = name.isEmpty() && id >= 11401 ? TZACore::LoadMessage(id) : name;
    worker_->Progress(mapped, id, size, text);
}

void TZAWorkFile::TraceLine(const QString& text) {
    if (worker_->Verbosity() >= 2)
        worker_->Report(0, text);
}

// The buffer only grows, and a size of 0 or less empties it. A larger request may move it, so
// earlier pointers must not be used afterwards.
char* TZAWorkFile::EnsureScratch(int size) {
    if (size <= 0) {
        scratch_.clear();
        return scratch_.data();
    }
    if (scratch_.size() < size)
        scratch_.resize((size | 1023) + 1);
    return scratch_.data();
}

}  // namespace zip
