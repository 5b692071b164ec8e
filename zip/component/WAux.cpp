/*
 * Keeps the archive an operation works on: reads its directory under a name, hands the archive
 * object out and releases it on Clear. LoadZip and ReloadZip both read through readDirectory, and
 * CurrentZip then returns the object or raises. StartUp refuses a file that changed since it was
 * read, then copies the component's stub settings, so that the operation works from its own
 * copies. Finish marks the archive after a failure; its status bits carry the state from one call
 * to the next.
 */
#include "zip/component/WAux.h"

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TCustomZipArchiver.h"
#include "zip/text/ZipDialog.h"

namespace zip {

namespace {

constexpr int kLongestSfxMessage = 2048;
constexpr int kStyleOkCancel = 65;
constexpr int kStyleYesNo = 36;
constexpr int kIdUnknownErrorText = 10125;

// Reports without boxes while it lives.
class QuietReports {
public:
    explicit QuietReports(TZACore& core) : core_(core), unattended_(core.Unattended()) {
        core_.SetUnattended(true);
    }
    // Puts back the value found at construction, not false, so that a run that was already
    // unattended stays so, also when an exception leaves the scope.
    ~QuietReports() { core_.SetUnattended(unattended_); }
    QuietReports(const QuietReports&) = delete;
    QuietReports& operator=(const QuietReports&) = delete;

private:
    TZACore& core_;
    bool unattended_;
};

}  // namespace

TZAWAux::TZAWAux(ZipCoreOwner& owner) : TZACore(owner), centralDir_(*this) {}

TZAWAux::~TZAWAux() = default;

void TZAWAux::ChangeZipName(const QString& name, int mode) {
    // The same name again does nothing, even with mode 1 or 2; reading the same file anew takes
    // LoadZip or ReloadZip.
    if (name == archiveName_)
        return;
    archiveName_ = name;
    if (mode != 0)
        LoadZip(name, mode == 2);
}

int TZAWAux::readDirectory(const QString& name, bool findParts) {
    centralDir_.ReleaseArchive();
    // An empty name only unloads: the old archive is already released, and 0 makes LoadZip treat
    // it as a success.
    if (name.isEmpty())
        return 0;
    TZAZipFile& archive = centralDir_.Archive();
    archive.SetFileName(name);
    archive.FindParts = findParts;
    const int result = archive.OpenZip(false, false);
    if (result >= 0) {
        archive.Close();
        comment_ = archive.ZipComment();
    }
    return result;
}

void TZAWAux::LoadZip(const QString& name, bool quiet, bool findParts) {
    ClearError();
    const int result = readDirectory(name, findParts);
    // A missing file only sets the error code, while other failures are reported with a text.
    if (result == -kZipIdInputMissing) {
        SetErrCode(kZipIdInputMissing);
    } else if (result < 0) {
        // A failed opening gives a negated message id, so -10102 looks up text 10102. An id
        // without a text is reported through message 10125 with the number filled in.
        const QString text = LoadMessage(-result);
        ReportError(text.isEmpty() ? FormatMessage(kIdUnknownErrorText, {-result}) : text, -result,
                    true);
    }
    if (!quiet)
        DirUpdated();
}

void TZAWAux::ReloadZip() {
    readDirectory(archiveName_);
    DirUpdated();
}

TZAZipFile& TZAWAux::CurrentZip(bool mustBeLoaded, bool checkCancelled) {
    if (archiveName_.isEmpty())
        throw EZipArchiver::fromId(kZipIdNoZipFile, true);
    TZAZipFile& archive = centralDir_.Archive();
    if (mustBeLoaded && !(archive.Status() & zfsLoaded))
        throw EZipArchiver::fromId(kZipIdNotAnArchive, true);
    // A set whose reading was cancelled asks for the disk again. Going on resets the whole status
    // to 0, so the archive no longer counts as loaded afterwards.
    if (checkCancelled && (archive.Status() & zfsPartCancelled)) {
        if (archive.AskAnotherDisk(archiveName_) == kZipResultCancel)
            throw EZipAbort();
        archive.SetStatus(0);
    }
    if (!archive.FileName().isEmpty())
        return archive;
    // The archive object has no file name yet, so a new one carrying the component's name takes
    // its place. The result is fetched again from centralDir_, because the reference taken above
    // belongs to the object being replaced.
    auto fresh = std::make_unique<TZAZipFile>(*this);
    fresh->SetFileName(archiveName_);
    centralDir_.Attach(std::move(fresh));
    return centralDir_.Archive();
}

void TZAWAux::StartUp() {
    // An archive that never opened has no state to compare: its operations refuse with 11036,
    // not with a change nobody made.
    const TZAZipFile* archive = centralDir_.CurrentArchive();
    if (archive && archive->Snapshot().exists && !archive->Unchanged())
        throw EZipArchiver::fromId(kZipIdZipChanged, true);
    if (const TCustomZipArchiver* zip = component()) {
        sfxOverWriteMode_ = zip->SFXOverWriteMode();
        sfxRegFailPath_ = zip->SFXRegFailPath();
        sfxCaption_ = zip->SFXCaption();
        if (sfxCommandLine_ != zip->SFXCommandLine())
            sfxCommandLine_ = zip->SFXCommandLine();
        sfxDefaultDir_ = zip->SFXDefaultDir();
        sfxIcon_ = zip->SFXIcon();
        sfxOptions_ = zip->SFXOptions();
        sfxPath_ = zip->SFXPath();
        takeMessage(zip->SFXMessage());
    }
    TZACore::StartUp();
}

void TZAWAux::takeMessage(const QString& message) {
    // A prefix chooses the message's style: "1|Hello" gives style 65 and "2|Hello" style 36, both
    // with the text "Hello". "||Hello" keeps style 0 and becomes "|Hello", which lets a message
    // begin with a bar. Any other start, such as "3|Hello", stays whole. The length limit is
    // applied after the prefix is gone.
    sfxMessageStyle_ = 0;
    QString text = message;
    if (text.size() >= 2 && text[1] == QLatin1Char('|')) {
        if (text[0] == QLatin1Char('1') || text[0] == QLatin1Char('2')) {
            sfxMessageStyle_ = text[0] == QLatin1Char('1') ? kStyleOkCancel : kStyleYesNo;
            text = text.mid(2);
        } else if (text[0] == QLatin1Char('|')) {
            text = text.mid(1);
        }
    }
    sfxMessage_ = text.left(kLongestSfxMessage);
}

void TZAWAux::Finish(bool good) {
    TZAZipFile* archive = centralDir_.CurrentArchive();
    // Only the cancelled bit survives a failure, joined by the failed bit. With the loaded bit
    // gone, CurrentZip refuses the archive where it must be loaded. A status of 0 stays 0.
    if (!good && archive && archive->Status() != 0)
        archive->SetStatus((archive->Status() & zfsPartCancelled) | zfsFailed);
    TZACore::Finish(good);
}

// The stub SFXPath names, with the settings of this operation in its header.
int TZAWAux::TakePreparedStub(QByteArray& stub) {
    int prepared = 0;
    {
        // The operation shows the failure itself: the preparation reports it without a box.
        const QuietReports quiet(*this);
        prepared = PrepareStub();
    }
    // Taken before the result is checked: TakeStub empties the member, so no stub is left over for
    // a later operation.
    stub = TakeStub();
    if (prepared < 0)
        return prepared;
    // A preparation that ends without an error but leaves no stub counts as a missing one and
    // answers -10802.
    if (!stub.isEmpty())
        return 0;
    ReportFmtError(kZipIdStubNotFound, false, {sfxPath_});
    return -kZipIdStubNotFound;
}

bool TZAWAux::ReadAux() {
    TZAZipFile* archive = centralDir_.CurrentArchive();
    if (!archive || !(archive->Status() & zfsReadAux))
        return false;
    // Unreadable stub settings end the call with the flag still set and the component's options
    // untouched.
    if (!archive->Stub().isEmpty() && ReadStubSettings(archive->Stub()) < 0)
        return false;
    TCustomZipArchiver* zip = component();
    if (zip) {
        TZAWriteOpts write = zip->WriteOptions();
        if (archive->Spanned) {
            TZASpanOpts span = zip->SpanOptions();
            const int style = archive->NumberingStyle();
            // Style 0 leaves the component's span options as they are. Style 1 clears both naming
            // options, style 3 ends with spCompatName set, and any other style only clears
            // spCompatName.
            if (style != 0) {
                span.exclude(TZASpanOptsEnum::spCompatName);
                if (style == 1)
                    span.exclude(TZASpanOptsEnum::spNoVolumeName);
                if (style == 3)
                    span.include(TZASpanOptsEnum::spCompatName);
            }
            zip->SetSpanOptions(span);
            write.include(TZAWriteOptsEnum::zwoDiskSpan);
        } else {
            write.exclude(TZAWriteOptsEnum::zwoDiskSpan);
        }
        zip->SetWriteOptions(write);
    }
    // Clearing the flag makes this a one-time step: a second call returns false until the flag is
    // set again.
    archive->SetStatus(archive->Status() & ~zfsReadAux);
    return true;
}

void TZAWAux::Clear() {
    archiveName_.clear();
    comment_.clear();
    successCnt_ = 0;
    centralDir_.ReleaseArchive();
    spanSfxMode_ = false;
    sfxOverWriteMode_ = TZAOvrOpts::ovrConfirm;
    sfxCaption_ = QStringLiteral("Self-extracting Archive");
    sfxDefaultDir_.clear();
    sfxCommandLine_.clear();
    Reset();
}

void TZAWAux::TakeAuxFlags(bool noReadAux, bool auxChanged) {
    noReadAux_ = noReadAux;
    auxChanged_ = auxChanged;
}

// An archive made later takes the options from this object; only a loaded one must forget the
// names it decoded.
void TZAWAux::EncodingChanged(TZAEncodingOpts encoding) {
    if (TZAZipFile* archive = centralDir_.CurrentArchive())
        archive->SetEncodingOpt(encoding);
}

// Without an archive object there is nothing to update here.
void TZAWAux::CodePageChanged(int codePage) {
    if (TZAZipFile* archive = centralDir_.CurrentArchive())
        archive->SetCodePage(codePage);
}

}  // namespace zip
