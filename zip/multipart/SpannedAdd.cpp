// The engine adds to a multi-part set through a scratch archive: the set's entries are copied
// into it first, the engine adds there, and the result is written out as the set again. The old
// set stays in place until the new one is complete.
#include <QFileInfo>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TZADLLOpr.h"
#include "zip/component/WAux.h"
#include "zip/multipart/SpanCopies.h"

namespace zip {

namespace {

constexpr int kIdTemporaryZip = 10111;

bool isProgramName(const QString& name) {
    return QFileInfo(name).suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0;
}

// The scratch archive is the component's while a set and its program are written from it: the
// conversion reads the component's archive and takes its output as the next one. A write that
// does not get that far gives the program its name and the directory it had back, which still
// describe the files on disk.
class ScratchAsArchive {
public:
    ScratchAsArchive(TZAWAux& worker, const QString& scratch)
        : worker_(worker),
          program_(worker.ArchiveName()),
          directory_(worker.CentralDir().TakeArchive()) {
        worker_.ChangeZipName(scratch, 1);
    }
    ~ScratchAsArchive() {
        if (worker_.ArchiveName() == program_)
            return;
        worker_.ChangeZipName(program_, 0);
        worker_.CentralDir().Attach(std::move(directory_));
    }
    ScratchAsArchive(const ScratchAsArchive&) = delete;
    ScratchAsArchive& operator=(const ScratchAsArchive&) = delete;

    const QString& program() const { return program_; }

private:
    TZAWAux& worker_;
    QString program_;
    std::unique_ptr<TZAZipFile> directory_;
};

}  // namespace

int TZADLLOpr::PrepareSpannedAdd(QString& target) {
    target = TempFileName(QString(), QString());
    if (target.isEmpty())
        return -kZipIdNoTempFile;
    if (Verbosity() >= 1)
        ReportToHandler(0, FormatMessage(kIdTemporaryZip, {target}));
    // Every add keeps what the set holds, not only freshen and update: the set is written again
    // from the scratch archive alone.
    if (CentralDir().Count() == 0)
        return 0;
    // A program beside its set holds only a copy of the set's directory: the entries are read
    // from the parts the program leads to, not from whatever file holds the set's ".zip" name.
    if (IsDetachedSFXArchive(ArchiveName())) {
        LoadZip(ArchiveName(), true, true);
        // An empty scratch archive would write the set again without its entries.
        if (CentralDir().Count() == 0) {
            SetErrCode(kZipIdFileError);
            return -kZipIdFileError;
        }
    }
    TZAZipFile& archive = CentralDir().Archive();
    int result = 0;
    {
        TZAZipCopy copy(*this);
        copy.SetProgressStyle(2);
        if (!copy.CreateNew(target) || !archive.Open(0)) {
            result = kZipIdFileError;
        } else {
            const qint64 written = copy.WriteFrom(archive, true, DuplicateNames::keep);
            result = written < 0 ? static_cast<int>(-written) : 0;
        }
        archive.Close();
        copy.Close();
    }
    if (result != 0) {
        fileSystem().remove(target);
        SetErrCode(result);
        return -result;
    }
    // The old set is replaced as a whole once the new one is written.
    SetYesToAll(true);
    return 0;
}

int TZADLLOpr::WriteSpannedFromTemp(const QString& temp, bool hadEntries) {
    const TZAZipFile& archive = CentralDir().Archive();
    if (hadEntries) {
        // The new set is written in the old one's numbering, whatever the settings say now.
        TZASpanOpts span = SpanOptions();
        if (archive.NumberingStyle() == 2)
            span.exclude(TZASpanOptsEnum::spCompatName);
        else if (archive.NumberingStyle() == 3)
            span.include(TZASpanOptsEnum::spCompatName);
        SetSpanOptions(span);
    }
    // Exactly the files the set was read from are replaced.
    const QStringList parts = hadEntries ? PlacedPartsOf(archive) : QStringList();
    if (isProgramName(ArchiveName())) {
        // The set goes beside its program again, both written from the scratch archive and put
        // in place together.
        const ReplacingSet replacing(*this, parts);
        const ScratchAsArchive scratch(*this, temp);
        const int converted = DoConvertToSpanSFX(scratch.program());
        if (converted < 0) {
            ReportError(LoadMessage(kZipIdCreateOutput) + QStringLiteral(" Error ") +
                            QString::number(converted),
                        kZipIdCreateOutput, true);
            return converted;
        }
        return 0;
    }
    QString set = SetNameOf(archive);
    if (set.isEmpty())
        set = ArchiveName();
    TZAZipFile source(*this);
    source.SetFileName(temp);
    TZAZipCopy copy(*this);
    copy.SetFileName(set);
    if (hadEntries)
        copy.ReplaceSet(parts, PartOpened(parts));
    const int result = WriteSpanCore(source, copy, false);
    if (result < 0)
        return result;
    if (hadEntries)
        FollowRewrittenSet(parts, copy.FileName());
    return 0;
}

}  // namespace zip
