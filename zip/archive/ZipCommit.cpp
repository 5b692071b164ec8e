// Writing a whole archive: the entries copied from another one, the central directory and the
// end records.
#include <QtGlobal>
#include <algorithm>

#include "zip/archive/RecordBytes.h"
#include "zip/archive/ZipFile.h"
#include "zip/core/TZACore.h"
#include "zip/files/FileSystem.h"

namespace zip {

namespace {

constexpr int kIdWritingZip = 11412;
constexpr int kIdWritingSfx = 11403;
constexpr int kIdCentralProgress = 11407;
constexpr int kIdCopyingName = 10127;
constexpr int kIdCentralDirectory = 11047;
// An entry with this status bit gets no central header and is left out of both entry counts.
constexpr quint32 kSkipCentral = 64;

// Ends a progress on every path out of the scope.
class ProgressEnd {
public:
    explicit ProgressEnd(TZAWorkFile& file) : file_(file) {}
    ~ProgressEnd() { file_.ReportProgress(3, 0, 0, QString()); }
    ProgressEnd(const ProgressEnd&) = delete;
    ProgressEnd& operator=(const ProgressEnd&) = delete;

private:
    TZAWorkFile& file_;
};

}  // namespace

// Works in a fixed order: prepare, write the marker or stub, let the entries write themselves,
// write the central directory, then name the parts of a set. Returns 0 or a negative message id;
// an early return leaves the parts of a set under their temporary names.
int TZAZipFile::Commit(bool zipTime) {
    Trace(QStringLiteral("Commit file"));
    const int prepared = PrepareCommit();
    if (prepared < 0)
        return prepared;

    // This sum is the progress total and also decides below whether the entries are visited at
    // all.
    qint64 total = 0;
    quint32 newest = 0;
    for (auto& record : entryList_) {
        total += record->ProcessSize();
        newest = std::max(newest, record->DateTime());
    }
    const bool withStub = WriteStub && !stub_.isEmpty();
    if (withStub)
        total += stub_.size();
    ProgressEnd progressEnd(*this);
    ReportProgress(4, kIdWritingZip, EntryCount() + 1, QString());
    ReportProgress(5, kIdWritingZip, total, QString());
    Trace(QStringLiteral(" to process ") + QString::number(EntryCount()) +
          QStringLiteral(" entries"));
    Trace(QStringLiteral(" size = ") + QString::number(total));
    // The date packs the year in its highest bits, so the largest number is the latest time. With
    // no dated entry the stamp stays as it was.
    if (zipTime && newest != 0)
        SetFileDateStamp(newest);

    qint64 written = 0;
    if (IsMultiPart()) {
        QByteArray marker;
        put32(marker, kSpanSignature);
        // The marker has to stay whole in one part, hence mustNotSplit.
        const WriteResult put = Write(marker.constData(), marker.size(), {false, true, false});
        // A negative count is already a message id and is passed on; a short count becomes a write
        // failure.
        if (put.count != marker.size())
            return put.count < 0 ? static_cast<int>(put.count) : -kZipIdWriteFailed;
        written += put.count;
        SetArchiveKind(2);
    } else if (withStub) {
        ReportProgress(1, kIdWritingSfx, stub_.size(), TZACore::LoadMessage(kIdWritingSfx));
        const WriteResult put = Write(stub_.constData(), stub_.size());
        if (put.count != stub_.size())
            return put.count < 0 ? static_cast<int>(put.count) : -kZipIdWriteFailed;
        written += put.count;
        ReportProgress(2, kIdWritingSfx, put.count, QString());
        SetArchiveKind(3);
    } else {
        SetArchiveKind(1);
    }

    if (total > 0) {
        for (auto& record : entryList_) {
            // An entry with nothing to process can still get a central header below.
            if (record->ProcessSize() <= 0)
                continue;
            Worker().CheckCancel();
            const qint64 done = record->Process();
            if (done < 0)
                return static_cast<int>(done);
            written += done;
            Worker().SetWritten(written);
        }
    }

    Worker().ReportInfo(kIdCopyingName, {TZACore::LoadMessage(kIdCentralDirectory)});
    // Must follow the entries: Process sets the offset and part of each copied entry's local
    // header, and the central headers refer to those.
    const int central = WriteCentralDirectory();
    if (central < 0)
        return central;
    written += central;
    Trace(QStringLiteral(" wrote = ") + QString::number(written));
    if (IsMultiPart()) {
        // Only now is the set complete. Renaming sooner would replace the old parts while a later
        // write could still fail.
        const int named = FixLastPartName();
        if (named < 0)
            return named;
    }
    Trace(QStringLiteral("  finished ok"));
    return 0;
}

// Returns the bytes of the headers and end records together, or a negative message id.
// TotalEntries counts the headers written in all parts, CentralEntries those in the current part.
int TZAZipFile::WriteCentralDirectory() {
    const qint64 start = Position();
    if (start < 0)
        return -kZipIdCentralWriteError;
    CentralOffset = start;
    CentralDiskNo = DiskNumber();
    CentralEntries = TotalEntries = 0;
    CentralSize = 0;
    ProgressEnd progressEnd(*this);
    ReportProgress(4, kIdCentralProgress, EntryCount(), QString());
    for (int index = 0; index < EntryCount(); ++index) {
        TZAIRec& record = *Entry(index);
        const QString where =
            QStringLiteral("[") + QString::number(index) + QStringLiteral("] ") + record.FileName();
        if (record.TestStatusBit(kSkipCentral)) {
            Trace(QStringLiteral("skipped Writing central ") + where);
            continue;
        }
        Trace(QStringLiteral("Writing central ") + where);
        const int partBefore = DiskNumber();
        const int bytes = record.WriteCentral();
        if (bytes < 0)
            return bytes;
        // The header went to a new part, so the count for the part starts again. Three headers on
        // part 0 and two on part 1 end with CentralEntries 2 and TotalEntries 5.
        if (DiskNumber() != partBefore) {
            CentralEntries = 0;
            // A header is never split: the directory begins where its first header went.
            if (TotalEntries == 0) {
                CentralDiskNo = DiskNumber();
                // The position is just past the header: after a 60-byte header at the start of a
                // part it is 60, giving offset 0.
                CentralOffset = Position() - bytes;
            }
        }
        CentralSize += bytes;
        ++CentralEntries;
        ++TotalEntries;
        ReportProgress(2, kIdCentralProgress, 1, QString());
    }
    const int end = WriteEOC();
    if (end < 0)
        return end;
    Trace(QStringLiteral("  finished ok"));
    return static_cast<int>(CentralSize + end);
}

// Adds a record that only refers to the source entry; its data moves when Commit calls Process.
// Returns the new index or a negative message id.
int TZAZipFile::CopyEntry(TZAIRec& source, TZAZipFile& archive, DuplicateNames duplicates) {
    auto copy = std::make_unique<TZACopyRec>(*this);
    copy->Assign(source);
    // These marks describe the entry in the source's list and must not carry over to this one.
    copy->ClearStatusBit(zsbHashed | zsbSelected);
    copy->SetSource(source, archive);
    // Without `refuse` no check is made, so the same name can be added twice.
    if (duplicates == DuplicateNames::refuse && FindDuplicate(*copy) >= 0) {
        Worker().ReportFmtError(kZipIdDuplicateName, false, {source.FileName()});
        return -kZipIdDuplicateName;
    }
    return AddEntry(std::move(copy));
}

// Returns the number of entries added. A failure stops the loop, and the entries added before it
// stay in the list.
int TZAZipFile::CopyEntries(TZAZipFile& source, bool all, DuplicateNames duplicates) {
    int copied = 0;
    for (int index = 0; index < source.EntryCount(); ++index) {
        TZAIRec& record = *source.Entry(index);
        if (!all && !record.TestStatusBit(zsbSelected)) {
            Trace(QStringLiteral("ignoring: ") + record.FileName());
            continue;
        }
        Trace(QStringLiteral("including: ") + record.FileName());
        const int result = CopyEntry(record, source, duplicates);
        if (result < 0)
            return result;
        ++copied;
    }
    return copied;
}

// The source is checked before anything is taken from it, since its loaded directory describes the
// file only while that file is unchanged.
qint64 TZAZipFile::WriteFrom(TZAZipFile& source, bool all, DuplicateNames duplicates) {
    Trace(QStringLiteral("Write file"));
    const int unchanged = CheckSourceTime(source);
    if (unchanged < 0)
        return unchanged;
    AssignComment(source.ZipComment());
    const int copied = CopyEntries(source, all, duplicates);
    if (copied < 0)
        return copied;
    return Commit(Worker().WriteOptions().contains(TZAWriteOptsEnum::zwoZipTime));
}

// Compares the file with the snapshot kept when it was opened, including device and inode, so a
// replacement of the same size and time is noticed.
int TZAZipFile::CheckSourceTime(TZAZipFile& source) {
    // A set is compared by the part its end record was read from.
    if (source.IsMultiPart()) {
        // Parts count from 0: the last of three is part 2.
        const int moved = source.MoveToPart(source.NumberOfParts() - 1);
        if (moved < 0)
            return moved;
    }
    if (!source.IsOpen() && !source.Open(0))
        return -kZipIdCannotOpen;
    const FileStatus status = fileSystem().status(source.OpenedName());
    if (!status.exists)
        return -kZipIdCannotOpen;
    const FileSnapshot now{true, status.device, status.inode, status.size, status.modifiedNs};
    const bool same = now == source.openTime_;
    // Kept even on a mismatch, so a second call with no further change returns 0.
    source.openTime_ = now;
    return same ? 0 : -kZipIdFileChanged;
}

// Both are kept as plain pointers, so the source record and archive must outlive the commit.
void TZACopyRec::SetSource(TZAIRec& source, TZAZipFile& archive) {
    source_ = &source;
    sourceArchive_ = &archive;
}

qint64 TZACopyRec::Process() {
    TZACore& worker = owner_->Worker();
    // Verbosity 0 gives the report only, 1 both, 2 the trace only, 3 and above neither.
    if (worker.Verbosity() < 2)
        worker.ReportInfo(kIdCopyingName, {FileName()});
    if (worker.Verbosity() == 1 || worker.Verbosity() == 2)
        worker.TraceMessage(QStringLiteral("Copying local ") + FileName());
    // Checked before any output, so a bad source header leaves nothing written for this entry.
    // CopyFrom later reads on from the source's current position; no seek is made in between.
    const int checked = source_->CheckLocalHeader();
    if (checked < 0)
        return checked;
    WriteResult where;
    const int header = WriteLocal(DateTime(), CRC32(), &where);
    if (header < 0)
        return header;
    owner_->ReportProgress(2, kZipIdCopying, header, FileName());
    // The write may have moved to another part, so the place comes from its result and not from a
    // position taken beforehand.
    SetRelOffLocalHdr(where.offset);
    SetStartOnDisk(where.part);
    const qint64 copied = owner_->CopyFrom(*sourceArchive_, CompressedSize());
    if (copied < 0)
        return copied;
    if (copied != CompressedSize())
        return -kZipIdCopyData;
    const int descriptor = WriteDataDescriptor(*owner_);
    if (descriptor < 0)
        return descriptor;
    // A 40-byte header, 1000 bytes of data and a 16-byte descriptor return 1056, which Commit adds
    // to its running count.
    return header + copied + descriptor;
}

// Adds up the same three pieces that Process writes, so that the progress total fits the work.
qint64 TZACopyRec::ProcessSize() {
    const qint64 local = LocalSize();
    return local + CompressedSize() + DataDescriptorSize();
}

}  // namespace zip
