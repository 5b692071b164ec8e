// The engine adds to a multi-part set through a scratch archive: the set's entries are copied
// into it first, the engine adds there, and the result is written out as the set again. The old
// set stays in place until the new one is complete.
#include <QFileInfo>

#include "zip/EZipArchiver.h"
#include "zip/TZADLLOpr.h"
#include "zip/WAux.h"
#include "zip/ZipFile.h"
#include "zip/multipart/SpanCopies.h"

namespace zip {

namespace {

constexpr int kIdTemporaryZip = 10111;

}  // namespace

int TZADLLOpr::PrepareSpannedAdd(QString& target) {
    // A set with its program beside it is not written back from an add.
    if (QFileInfo(ArchiveName()).suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0)
        return -kZipIdSpanningUnsupported;
    target = TempFileName(QString(), QString());
    if (target.isEmpty())
        return -kZipIdNoTempFile;
    if (Verbosity() >= 1)
        ReportToHandler(0, FormatMessage(kIdTemporaryZip, {target}));
    // Every add keeps what the set holds, not only freshen and update: the set is written again
    // from the scratch archive alone.
    if (CentralDir().Count() == 0)
        return 0;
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
    QString set = SetNameOf(archive);
    if (set.isEmpty())
        set = ArchiveName();
    TZAZipFile source(*this);
    source.SetFileName(temp);
    TZAZipCopy copy(*this);
    copy.SetFileName(set);
    const int result = WriteSpanCore(source, copy, false);
    return result < 0 ? result : 0;
}

}  // namespace zip
