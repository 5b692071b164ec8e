/*
 * Gives archive operations their common frame: StartUp copies the owner's settings into fields,
 * and Finish removes the temporary files registered in between. Error reports record a code and
 * text, then, unless withheld, reach the OnMessage handler and end in KeepAlive. KeepAlive lets
 * handlers or pending window messages run and answers whether a cancel is set; CheckCancel turns
 * that cancel into an exception. Handlers are looked up through owner_ at each use, so Detach can
 * silence them by swapping the owner.
 */
#include "zip/core/TZACore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cstdlib>
#include <new>

#include "platform/system/Clock.h"
#include "platform/system/PendingMessages.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/ZipTempNames.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/files/FileSystem.h"
#include "zip/multipart/DiskAction.h"
#include "zip/text/ZipMessages.h"

namespace zip {

namespace {

constexpr int kIdUserAbort = 10128;
constexpr int kIdSkippedMessage = 10125;
constexpr int kIdSkippedText = 10126;
constexpr int kIdSkippingNotAllowed = 10131;
constexpr int kIdOtherException = 10130;
constexpr int kIdCannotUseDrive = 11059;
constexpr int kIdTrace = 11604;
constexpr int kIdInfo = 11605;
constexpr int kIdFirstNamedStep = 11400;
// An empty pump costs little, but a directory load keeps the core alive twice per entry.
constexpr qint64 kPumpIntervalMs = 10;

// Trace wins over verbose when both are set.
int verbosityOf(const ZipCoreSettings& settings) {
    return settings.trace ? 2 : (settings.verbose ? 1 : 0);
}

// False as well when there is no application object, so nothing is pumped then.
bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

namespace {

// Stands in for an owner that is gone: no events, default settings.
class NoOwner final : public ZipCoreOwner {
public:
    TCustomZipArchiver* component() override { return nullptr; }
    const ZipCoreSettings& coreSettings() const override { return settings_; }
    const ZipCoreEvents& coreEvents() const override { return events_; }

private:
    ZipCoreSettings settings_;
    ZipCoreEvents events_;
};

}  // namespace

// The buffer works directly on zipBytes_, which is declared before it and therefore outlives it.
TZACore::TZACore(ZipCoreOwner& owner) : owner_(&owner), zipStream_(&zipBytes_) {
    zipStream_.open(QIODevice::ReadWrite);
}

// Closing and reopening puts the position back to 0; clearing the bytes alone would leave it where
// the last entry ended.
void TZACore::EmptyZipStream() {
    zipStream_.close();
    zipBytes_.clear();
    zipStream_.open(QIODevice::ReadWrite);
}

void TZACore::Detach() {
    static NoOwner none;
    owner_ = &none;
    noPumping_ = true;
}

TZACore::~TZACore() {
    cancel_ = kZipIdUserCanceled;
    verbosity_ = 0;
}

// Later changes to the component's settings do not reach a running operation, which reads these
// copies. SetEncoding and SetCodePage call the descendant's hook only when the value differs from
// the last one.
void TZACore::StartUp() {
    const ZipCoreSettings& s = owner_->coreSettings();
    ClearError();
    windowHandle_ = s.windowHandle;
    cancel_ = 0;
    yesToAll_ = false;
    addOptions_ = s.addOptions;
    SetEncoding(s.encoding);
    SetCodePage(s.encodingCodePage);
    encodeAs_ = s.encodeAs;
    deleteMode_ = static_cast<int>(s.howToDelete);
    unattended_ = s.unattended;
    confirmErase_ = s.confirmErase;
    keepFreeOnAllDisks_ = s.keepFreeOnAllDisks;
    keepFreeOnDisk1_ = s.keepFreeOnDisk1;
    // A size in KB takes precedence over one in bytes: 1440 gives 1474560. The cast comes first so
    // that the product is computed in 64 bits.
    maxVolumeSize_ =
        s.maxVolumeSizeKb != 0 ? static_cast<qint64>(s.maxVolumeSizeKb) * 1024 : s.maxVolumeSize;
    minFreeVolumeSize_ = s.minFreeVolumeSize;
    noSkipping_ = s.noSkipping;
    spanOptions_ = s.spanOptions;
    writeOptions_ = s.writeOptions;
    verbosity_ = verbosityOf(s);
    // Throws for a folder on an unusable drive, at a point where active_ has not been set yet.
    SetTempDir(s.tempDir);
    includeSpecs_ = s.fSpecArgs;
    excludeSpecs_ = s.fSpecArgsExcl;
    active_ = true;
    includeDirOnly_ = !s.useDirOnlyEntries;
    noPumping_ = s.offMainThread || !onMainThread();
    tempFiles_.clear();
}

// A failed operation loses all its registered files, a good one only those marked deleteAlways.
void TZACore::Finish(bool good) {
    DeleteTempFiles(!good);
    active_ = false;
}

bool TZACore::Report(int code, const QString& text) {
    return ReportToHandler(code, text);
}

bool TZACore::ReportToHandler(int code, const QString& text) {
    // The first error stays until it is cleared: a new code is stored only while errCode_ is 0, or
    // the initial -1. Code 0 marks plain information and is never stored.
    if (code != 0 && errCode_ <= 0) {
        if (firstErrCode_ == 0)
            firstErrCode_ = code;
        errCode_ = code;
        errText_ = text;
    }
    if (const auto handler = events().OnMessage)
        handler(component(), code, text);
    return KeepAlive();
}

// Unlike ReportToHandler, this replaces an error already held. Ids may come negative and are
// stored positive, so -11007 becomes 11007.
void TZACore::ReportError(const QString& text, int code, bool show) {
    errText_ = text;
    errCode_ = std::abs(code);
    // Code and text are already recorded here, which lets Failure pick them up once the
    // withholding scope raises the error.
    if (withheldReports_ > 0)
        return;
    // Someone who has just cancelled needs no dialog saying so; the handler is still told.
    if (show && !unattended_ && errCode_ != kIdUserAbort && errCode_ != kZipIdUserCanceled)
        ShowErrorDialog(text, kZipErrorContext);
    Report(errCode_, text);
}

void TZACore::ReportId(int id, bool show) {
    ReportError(LoadMessage(std::abs(id)), id, show);
}

void TZACore::ReportIdText(int id, const QString& extra) {
    ReportError(LoadMessage(std::abs(id)) + extra, id, true);
}

void TZACore::ReportFmtError(int id, bool show, std::initializer_list<ZipArg> args) {
    ReportError(FormatMessage(std::abs(id), args), id, show);
}

void TZACore::ReportException(const std::exception& e) {
    // The library's own exceptions keep their id and their choice about a dialog; others share one
    // general id and are shown.
    if (const auto* zipError = dynamic_cast<const EZipArchiver*>(&e)) {
        ReportError(zipError->message(), zipError->id(), zipError->display());
        return;
    }
    ReportError(QString::fromUtf8(e.what()), kIdOtherException, true);
}

void TZACore::ReportInfo(int id, std::initializer_list<ZipArg> args) {
    QString text = FormatMessage(id, args);
    // A leading mark in the formatted text is replaced by a loaded label, '!' for information and
    // '#' for trace.
    if (text.startsWith(u'!'))
        text = LoadMessage(kIdInfo) + text.mid(1);
    else if (text.startsWith(u'#'))
        text = LoadMessage(kIdTrace) + text.mid(1);
    Report(0, text);
}

EZipArchiver TZACore::Failure(int id) const {
    const int code = std::abs(id);
    // The recorded text is used only if it belongs to the same code; otherwise an unrelated
    // error's words would go out under this id.
    if (errCode_ == code && !errText_.isEmpty())
        return EZipArchiver::withMessage(code, errText_, true);
    return EZipArchiver::fromId(code, true);
}

void TZACore::TraceMessage(const QString& text) {
    if (verbosity_ >= 1)
        Report(0, QStringLiteral("Trace: ") + text);
}

bool TZACore::ReportSkipped(const QString& name, int errorCode, int skipType) {
    // Only types 0 to 15 can be looked up in noSkipping_; the range check also keeps the set's bit
    // shift valid.
    const bool isReason = skipType >= 0 && skipType <= 15 && (skipType & 0x80) == 0;
    const bool fatal = isReason && noSkipping_.contains(static_cast<TZASkipTypes>(skipType));
    int code = errorCode;
    if (fatal && code == 0)
        code = kIdSkippingNotAllowed;
    // The text of an earlier error would no longer be this code's.
    if (code != 0) {
        errCode_ = std::abs(code);
        errText_.clear();
    }
    // The sign carries the verdict, negative meaning stop. A forbidden skip without a code of its
    // own gives -10131, and the answer is true unless the value has changed by the return.
    int value = fatal ? -std::abs(code) : std::abs(code);
    if (const auto handler = events().OnSkipped) {
        handler(component(), name, static_cast<TZASkipTypes>(skipType), value);
    } else if (const auto message = events().OnMessage; verbosity_ > 0 && message) {
        // Goes straight to the handler, not through Report, so the notice is not recorded as an
        // error.
        message(component(), kIdSkippedMessage,
                FormatMessage(kIdSkippedText, {name, qint64{skipType}}));
    }
    return value < 0;
}

void TZACore::Progress(int kind, int id, qint64 size, const QString& text) {
    if (shuttingDown_)
        return;
    if (kind >= 1 && kind <= 7) {
        QString name = text;
        // Small ids are step numbers: 5 loads message 11405. From 20 on, the id is the message
        // itself.
        if (kind == 6)
            name = LoadMessage(id < 20 ? kIdFirstNamedStep + id : id);
        if (details_.Apply(kind, name, size)) {
            if (const auto handler = events().OnProgress)
                handler(component(), details_);
        }
    }
    // Runs for unknown kinds too, so a report without figures still gives a chance to cancel.
    KeepAlive();
}

QString TZACore::LoadMessage(int id) {
    return LoadZipStr(id);
}

QString TZACore::FormatMessage(int id, std::initializer_list<ZipArg> args) {
    return ZipFormat(LoadMessage(id), args);
}

QString TZACore::ErrorMessage() const {
    if (errCode_ == 0)
        return {};
    // The text is empty after a skip with a code, and the code's general message then stands in.
    return errText_.isEmpty() ? LoadMessage(errCode_) : errText_;
}

bool TZACore::KeepAlive() {
    if (const auto tick = events().OnTick)
        tick(component());
    if (const auto terminate = events().OnCheckTerminate) {
        // Starts from the pending cancel. An abort of false does not lift a cancel already set,
        // since cancel_ is written only when it is true.
        bool abort = cancel_ != 0;
        terminate(component(), abort);
        if (abort)
            cancel_ = kZipIdUserCanceled;
    } else if (!noPumping_) {
        pumpIfDue();
    }
    return cancel_ != 0;
}

void TZACore::pumpIfDue() {
    if (!onMainThread())
        return;
    const qint64 now = platform::currentClock().tickCount();
    // After a pump at 1000, a call at 1009 returns and one at 1010 pumps. The first call finds no
    // earlier time and pumps at once.
    if (lastPump_ && now - *lastPump_ < kPumpIntervalMs)
        return;
    // Set before pumping, because a processed message may lead back here and must find the
    // interval already started.
    lastPump_ = now;
    platform::processPendingMessages();
}

void TZACore::CheckCancel() {
    KeepAlive();
    // The cancel code doubles as the id of the message raised.
    if (cancel_ != 0)
        throw EZipArchiver::fromId(cancel_, true);
}

void TZACore::ClearError() {
    errCode_ = 0;
    errText_.clear();
    firstErrCode_ = 0;
    engineErrCode_ = 0;
}

// The old values are saved in the initializer list, before the body overwrites them; nested scopes
// therefore unwind correctly.
TZACore::CurrentSettings::CurrentSettings(TZACore& core)
    : core_(core), unattended_(core.unattended_), verbosity_(core.verbosity_) {
    const ZipCoreSettings& now = core.settings();
    core.unattended_ = now.unattended;
    core.verbosity_ = verbosityOf(now);
}

TZACore::CurrentSettings::~CurrentSettings() {
    core_.unattended_ = unattended_;
    core_.verbosity_ = verbosity_;
}

// Sets the encoding fields directly, so EncodingChanged is not called. Code page and temporary
// folder keep their values.
void TZACore::Reset() {
    cancel_ = 0;
    ClearError();
    deleteMode_ = 1;
    unattended_ = false;
    encoding_ = TZAEncodingOpts::zeoAuto;
    encodeAs_ = TZAEncodingOpts::zeoAuto;
    verbosity_ = 0;
    details_.Clear();
    includeSpecs_.clear();
    excludeSpecs_.clear();
    shuttingDown_ = false;
    spanOptions_ = {};
    writeOptions_ = {};
}

void TZACore::SetEncoding(TZAEncodingOpts encoding) {
    if (encoding == encoding_)
        return;
    // Stored before the hook runs, so that an override calling Encoding() sees the new value.
    encoding_ = encoding;
    EncodingChanged(encoding);
}

void TZACore::SetCodePage(int codePage) {
    if (codePage == codePage_)
        return;
    codePage_ = codePage;
    CodePageChanged(codePage);
}

void TZACore::SetTempDir(const QString& folder) {
    if (folder == tempDir_)
        return;
    // Checked before the assignment, so a refused folder leaves the old one in place. An empty
    // name skips the check.
    if (!folder.isEmpty() && !isWorkFolderDrive(folder))
        throw EZipArchiver::fromId(kIdCannotUseDrive, true);
    tempDir_ = folder;
}

int TZACore::ZipMessageDialog(const QString& title, QString& text, TMsgDlgButtons buttons,
                              int context) {
    QString shownTitle = title.isEmpty() ? QCoreApplication::applicationName() : title;
    // Only the low 16 bits are shown: kZipErrorContext, 0x122710, appears as 10000.
    if (verbosity_ > 0)
        shownTitle = ZipFormat(QStringLiteral("%s   (%d)"), {shownTitle, qint64{context & 0xFFFF}});
    if (const auto handler = events().OnZipDialog) {
        // The handler works on a copy, so edits that come with an unaccepted answer do not reach
        // the built-in dialog.
        QString answerText = text;
        int answer = context;
        handler(component(), shownTitle, answerText, answer, buttons);
        // Only 1 to 14 count as an answer. The value starts as the context, so with a larger
        // context an untouched answer leads on to the built-in dialog.
        if (answer >= 1 && answer <= 14) {
            text = answerText;
            return answer;
        }
    }
    const ZipDialogAnswer answer = showZipDialog({shownTitle, text, buttons, context});
    // A password dialog left without OK empties the text, so the caller cannot mistake its own
    // prompt for a password.
    if (zipDialogType(context) == kZipDialogPassword)
        text = answer.modalResult == kZipResultOk ? answer.password : QString();
    return answer.modalResult;
}

int TZACore::MessageDialog(const QString& title, QString text, TMsgDlgButtons buttons,
                           int context) {
    return ZipMessageDialog(title, text, buttons, context);
}

void TZACore::ShowErrorDialog(const QString& text, int context) {
    MessageDialog(QString(), text, {TMsgDlgBtn::mbOK}, context);
}

bool TZACore::AskStatusDisk(int previousDisk, const QString& file, TZAZipDiskStatus status,
                            int& action) {
    const auto handler = events().OnStatusDisk;
    if (!handler)
        return false;
    // Preset, so that an answer left alone means OK.
    TZAZipDiskAction answer = TZAZipDiskAction::zdaOk;
    handler(component(), previousDisk, file, status, answer);
    action = static_cast<int>(answer);
    return true;
}

void TZACore::AddTempFile(const QString& name, bool deleteAlways) {
    // Made absolute now, so that a later change of the current directory cannot point the deletion
    // elsewhere. A trailing separator marks a folder.
    QString full = QFileInfo(name).absoluteFilePath();
    if (name.endsWith(u'/') || name.endsWith(u'\\'))
        full += u'/';
    tempFiles_.push_back({full, deleteAlways});
}

void TZACore::DeleteTempFiles(bool all) {
    // Newest first: files registered after their folder go before it, and rmdir removes only empty
    // folders.
    for (auto it = tempFiles_.rbegin(); it != tempFiles_.rend(); ++it) {
        QString name = it->name;
        // A name of one character, such as "/", is never deleted.
        if (name.size() <= 1 || !(it->deleteAlways || all))
            continue;
        if (name.endsWith(u'/') || name.endsWith(u'\\')) {
            name.chop(1);
            if (fileSystem().status(name).folder)
                QDir().rmdir(name);
        } else if (fileSystem().status(name).exists) {
            fileSystem().remove(name);
        }
    }
    // Files that were kept are forgotten too; a later call will not remove them.
    tempFiles_.clear();
}

QString TZACore::TempFileName(const QString& prefix, const QString& extension) const {
    return makeZipTempName(tempDir_, prefix.isEmpty() ? QStringLiteral("zip") : prefix,
                           extension.isEmpty() ? QStringLiteral(".zip") : extension);
}

void TZACore::DirUpdated() {
    if (const auto handler = events().OnDirUpdate)
        handler(component());
}

void TZACore::NewName(int index) {
    if (const auto handler = events().OnNewName)
        handler(component(), index);
}

bool TZACore::SpecMatch(const QString& spec, const QString& name) {
    // The views point into the strings without copying, so they are valid only while both
    // arguments live.
    return engine::FileNameMatch(
        std::u16string_view(reinterpret_cast<const char16_t*>(spec.utf16()),
                            static_cast<std::size_t>(spec.size())),
        std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()),
                            static_cast<std::size_t>(name.size())));
}

}  // namespace zip
