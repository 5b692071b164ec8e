// Whole archives copied between one file and a multi-part set. A named output is written as a
// temporary file beside it and renamed into place only when complete, so a failure leaves the
// file that was there.
#include <QFileInfo>
#include <new>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/WAux.h"
#include "zip/component/Worker.h"
#include "zip/multipart/SpanCopies.h"

namespace zip {

namespace {

constexpr int kIdUnknownCopyError = 11024;
constexpr int kIdNoMemory = 10103;
constexpr int kIdCopyFailed = 10182;

}  // namespace

// An empty name means there is nothing to remove.
ScratchFile::~ScratchFile() {
    if (!name_.isEmpty())
        fileSystem().remove(name_);
}

// Rethrows the captured exception to sort it by type, so one function serves the catch-all blocks
// of both copy directions.
int ReportCopyException(TZACore& worker, std::exception_ptr error, bool splitting) {
    const auto reportOther = [&worker](const QString& what) {
        worker.ReportError(TZACore::LoadMessage(kIdUnknownCopyError) + QLatin1Char('\n') + what,
                           kIdUnknownCopyError, true);
        return kCopyOtherError;
    };
    try {
        std::rethrow_exception(error);
    } catch (const EZipArchiver& e) {
        worker.ReportException(e);
        return kCopyReported;
    } catch (const std::bad_alloc& e) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before the
        // general one. A join gets kCopyOtherError here, a split kCopyNoMemory.
        if (!splitting)
            return reportOther(QString::fromUtf8(e.what()));
        worker.ReportId(kIdNoMemory, true);
        return kCopyNoMemory;
    } catch (const std::exception& e) {
        return reportOther(QString::fromUtf8(e.what()));
    } catch (...) {
        worker.ReportError(TZACore::LoadMessage(kIdUnknownCopyError), kIdUnknownCopyError, true);
        return kCopyOtherError;
    }
}

// Joins a set into one file and answers 0 or a negative result. On failure output comes back
// empty, so a caller can use it only after a 0.
int TZAWAux::DoReadSpan(const QString& input, QString& output, bool engine) {
    ClearError();
    copyProgressMode_ = 0;
    // An output that is empty or ends in a slash names no file, and a temporary name is made up
    // and handed back through output.
    const bool scratch = QFileInfo(output).fileName().isEmpty();
    if (scratch) {
        output = TempFileName(QString(), QStringLiteral(".ZIP"));
        if (output.isEmpty()) {
            ReportId(kZipIdNoTempFile, true);
            return -kZipIdNoTempFile;
        }
    }
    // Declared outside the try block so that it can still be closed after an exception.
    TZAZipCopy copy(*this);
    int result = 0;
    try {
        TZAZipFile source(*this);
        source.SetFileName(input);
        result = source.OpenZip(false, false);
        if (result >= 0) {
            // A scratch file is never renamed into place: it is made where it stays.
            const bool created =
                scratch ? copy.CreateNew(output) : copy.CreateTemp(QStringLiteral("ZI$"), output);
            if (!created) {
                result = -kZipIdCreateOutput;
            } else {
                copy.SetProgressStyle(engine ? 2 : 1);
                const qint64 written = copy.WriteFrom(source, true, DuplicateNames::keep);
                // The 64-bit result is narrowed only when negative; a large positive one could
                // otherwise turn into a false error.
                result = written < 0 ? static_cast<int>(written) : 0;
                copy.Close();
            }
        }
        // The copy is closed before it is renamed. A failed rename throws into the handler below,
        // which reports it, so the ReportIdText call is passed over and nothing is reported twice.
        if (result == 0 && !scratch && !copy.Rename(output, DeleteToTrash()))
            throw EZipArchiver::formatted(kIdCopyFailed, {output, copy.FileName()});
        if (result < 0)
            ReportIdText(-result, QString());
    } catch (...) {
        result = ReportCopyException(*this, std::current_exception(), false);
    }
    // Reached on the exception path too, so the scratch file is closed before it is removed.
    copy.Close();
    if (result != 0) {
        if (scratch)
            fileSystem().remove(output);
        output.clear();
    }
    return result;
}

}  // namespace zip

namespace zip {

namespace {

constexpr int kIdNoSfxData = 10184;

}  // namespace

QString SetNameOf(const TZAZipFile& archive) {
    return archive.PartsName().isEmpty() ? archive.FileName() : archive.PartsName();
}

// Turns each failure into an exception so that the single handler reports it once. The caller
// therefore gets one of the kCopy results, not the message id, and needs no report of its own.
// Both objects must have their file names set beforehand.
int TZAWAux::WriteSpanCore(TZAZipFile& source, TZAZipCopy& copy, bool detached) {
    try {
        if (source.FileName().isEmpty())
            throw EZipArchiver::fromId(kZipIdInputMissing, true);
        if (copy.FileName().isEmpty())
            throw EZipArchiver::fromId(kZipIdCreateOutput, true);
        const int opened = source.OpenZip(false, false);
        if (opened < 0)
            throw EZipArchiver::fromId(-opened, true);
        copy.SetFileDateStamp(source.LastWriteDosDate());
        copy.SetProgressStyle(detached ? 2 : 1);
        copy.SetNumberOfParts(0);
        copy.SetMultiPart(2);
        copy.SetFileSize(source.FileSize());
        const qint64 written = copy.WriteFrom(source, true, DuplicateNames::keep);
        // Both files are closed before the result is judged, so a failed write is reported with
        // neither left open.
        source.Close();
        copy.Close();
        // A failure recorded for a part takes precedence over the general result, which is negated
        // because ids are positive.
        if (written < 0)
            throw EZipArchiver::fromId(
                copy.PartFailure() != 0 ? copy.PartFailure() : static_cast<int>(-written), true);
        return 0;
    } catch (...) {
        return ReportCopyException(*this, std::current_exception(), true);
    }
}

// Names no old set to replace, unlike WriteBackMultiPart, which calls ReplaceSet before writing.
int TZAWAux::DoWriteSpan(const QString& input, const QString& output, bool detached) {
    ClearError();
    TZAZipFile source(*this);
    source.SetFileName(input);
    TZAZipCopy copy(*this);
    copy.SetFileName(output);
    return WriteSpanCore(source, copy, detached);
}

// Writes the finished archive held in copy out again as the set it came from, under the old name
// and numbering. Unlike WriteSpanCore it answers negated ids without reporting them and lets
// exceptions pass to the caller.
int TZAWAux::WriteBackMultiPart(TZAZipCopy& copy) {
    TZAZipFile& archive = CentralDir().Archive();
    // Tested before anything is closed or written, so a missing stub leaves the set as it was.
    if (archive.WriteStub && archive.Stub().isEmpty())
        return -kIdNoSfxData;
    archive.Close();
    if (archive.WriteStub)
        return WriteBackDetached(copy);
    TZAZipFile rebuilt(*this);
    rebuilt.SetFileName(copy.FileName());
    const int opened = rebuilt.OpenZip(false, false);
    if (opened < 0)
        return opened;
    TZAZipCopy set(*this);
    set.SetFileName(SetNameOf(archive));
    set.SetPartsName(SetNameOf(archive));
    set.SetNumberingStyle(archive.NumberingStyle());
    // The parts are listed before the new set is written, while the old archive is still attached
    // to describe them.
    const QStringList parts = PlacedPartsOf(archive);
    set.ReplaceSet(parts, PartOpened(parts));
    set.SetProgressStyle(2);
    set.SetNumberOfParts(0);
    set.SetMultiPart(2);
    set.SetFileSize(rebuilt.FileSize());
    set.SetFileDateStamp(rebuilt.LastWriteDosDate());
    // The old set is replaced as a whole at the end, which the caller asked for.
    SetYesToAll(true);
    const qint64 written = set.WriteFrom(rebuilt, true, DuplicateNames::keep);
    rebuilt.Close();
    set.Close();
    // The old directory is let go whether or not the write succeeded. The archive reference must
    // not be used past this point; parts and set hold what is still needed.
    CentralDir().Attach(nullptr);
    if (written < 0)
        return set.PartFailure() != 0 ? -set.PartFailure() : static_cast<int>(written);
    FollowRewrittenSet(parts, set.FileName());
    return 0;
}

// Picks the file that stands for the old set. When set.exe was opened beside set.z01 and set.zip,
// it is not among the parts and the last one, set.zip, is answered. The empty test also keeps
// back() from being called on an empty list.
QString TZAWAux::PartOpened(const QStringList& parts) const {
    const QString opened = PlacedName(ArchiveName());
    return parts.contains(opened) || parts.isEmpty() ? opened : parts.back();
}

void TZAWAux::FollowRewrittenSet(const QStringList& parts, const QString& written) {
    const QString opened = PlacedName(ArchiveName());
    // The component's archive name moves only when it was one of the replaced parts and differs
    // from the file now written. A program opened beside its set keeps its name, as it is not in
    // the list.
    if (parts.contains(opened) && opened != written)
        ChangeZipName(written, 0);
}

}  // namespace zip
