/*
 * Runs the component's public operations on one operation object, opr_, one at a time. An
 * operation first asks Permitted, which raises busyCount_ and sends the busy notice; inFrame then
 * starts the object, runs the worker and ends in Done or DoneBad, which lower the count, send the
 * idle notice and yield an error code. Some setters, used while the component is inactive, leave a
 * bit in delays_ that DoDelays works off later. A handler may destroy the component in the middle
 * of all this, so the frame code checks a QPointer after calling out, and handOver_ keeps opr_
 * alive until the frame returns.
 */
#include "zip/component/TCustomZipArchiver.h"

#include <QPointer>
#include <algorithm>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/text/Windows1252Text.h"
#include "zip/archive/CenDir.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/Worker.h"
#include "zip/text/TextConversions.h"
#include "zip/text/ZipFormat.h"
#include "zip/text/ZipLanguages.h"
#include "zip/text/ZipMessages.h"

namespace zip {

namespace {

constexpr int kIdNotActive = 10109;
constexpr int kIdBusy = 10112;
constexpr int kIdNoMemory = 10103;
// A bit far above the message ids, so both can be read from one number: 10112 with the mark is
// 67118976.
constexpr int kBusyMark = 1 << 26;
// The delay marks are single bits that add up in delays_: a postponed language and comment give 5.
constexpr int kDelayLanguage = 1;
constexpr int kDelayName = 2;
constexpr int kDelayComment = 4;
constexpr int kDelayEngine = 8;

}  // namespace

TCustomZipArchiver::TCustomZipArchiver(QObject* parent) : QObject(parent) {}

TCustomZipArchiver::~TCustomZipArchiver() {
    BeforeDestruction();
}

// May run twice, since the destructor calls it too; both branches at the end leave opr_ empty, so
// the second run returns at once. It also returns at once if AfterConstruction never ran.
void TCustomZipArchiver::BeforeDestruction() {
    if (!opr_)
        return;
    opr_->SetCancel(kZipIdUserCanceled);
    activeState_ = 0;
    // The handlers are dropped before Kill and Abort, so that whatever these two set off finds no
    // handler left on the component.
    events = {};
    OnStateChange = nullptr;
    opr_->Kill();
    opr_->Abort();
    // Destroyed by the state notice that ends a frame, the count is already back at 0 while the
    // hourglass is still up.
    while (waitCursorCount_ > 0)
        StopWaitCursor();
    // A frame still runs on the operation object: it frees it when it is through.
    if (handOver_) {
        // The object moves into the local orphan of the running inFrame, whose stack outlives this
        // component; freeing it here would pull it from under the worker still running on it.
        opr_->Detach();
        *handOver_ = std::move(opr_);
    } else {
        opr_.reset();
    }
    pipes_.Clear();
}

// createOperationObject is virtual, so the base constructor cannot reach a descendant's version;
// the descendant calls this from its own constructor. The other members use opr_ without testing
// it, so this must come first.
void TCustomZipArchiver::AfterConstruction() {
    opr_ = createOperationObject();
    activeState_ = 2;
}

void TCustomZipArchiver::loaded() {
    if (IsActive())
        DoDelays();
}

// Expects a successful Permitted beforehand, because Done lowers the count that Permitted raised.
// The worker may return nothing, or a bool whose false ends the frame as failed without an
// exception.
template <class Worker>
TCustomZipArchiver::FrameEnd TCustomZipArchiver::inFrame(Snapshot snapshot, Worker worker) {
    const QPointer<TCustomZipArchiver> self(this);
    // Receives opr_ if the component is destroyed during the frame, and frees it when this
    // function returns.
    std::unique_ptr<TZACore> orphan;
    handOver_ = &orphan;
    std::exception_ptr error;
    bool good = true;
    try {
        // Inside the try block, so a failing start is reported like a failing worker.
        // Snapshot::none runs neither start.
        if (snapshot == Snapshot::engine)
            Start();
        else if (snapshot == Snapshot::settings)
            StartNoDll();
        if constexpr (std::is_same_v<std::invoke_result_t<Worker>, bool>)
            good = worker();
        else
            worker();
    } catch (...) {
        // Held until after the catch block, so that the check for a destroyed component comes
        // before any reporting.
        error = std::current_exception();
    }
    if (!self)
        return {false, kZipIdUserCanceled};
    // handOver_ is still set here, because the notices sent by Done and DoneBad can destroy the
    // component as well.
    const FrameEnd end = error ? DoneBad(error) : Done(good);
    // Without a living component there is no handOver_ left to reset.
    if (end.alive)
        handOver_ = nullptr;
    return end;
}

// Runs a worker as a complete operation and gives its error code. A refused start gives the
// current code, with the busy mark if a running operation was the reason.
template <class Worker>
int TCustomZipArchiver::codeOfFrame(Snapshot snapshot, Worker worker) {
    const QPointer<TCustomZipArchiver> self(this);
    // Permitted also answers false when the busy handler destroyed the component, hence the second
    // look at self.
    if (!Permitted())
        return self ? GetErrCode() : kZipIdUserCanceled;
    return inFrame(snapshot, worker).code;
}

bool TCustomZipArchiver::Permitted() {
    if (!CanStart())
        return false;
    // Raised before the notice, so an operation started from the busy handler is refused as a
    // re-entry.
    ++busyCount_;
    return StateChanged(TZAStates::zsBusy);
}

// More than a query: asked while an operation runs, it also records the re-entry, which then shows
// in GetErrCode and GetErrMessage.
bool TCustomZipArchiver::Stopped() {
    if (busyCount_ == 0)
        return true;
    ReEntered();
    return false;
}

bool TCustomZipArchiver::CanStart() {
    // The order matters: an inactive component answers false without being marked as re-entered.
    return IsActive() && Stopped();
}

void TCustomZipArchiver::ReEntered() {
    reEntry_ = true;
    if (settings_.verbose)
        opr_->TraceMessage(QStringLiteral("Re-entry"));
}

// The start for engine work: it clears an old re-entry mark and passes on the library's directory
// and load wish, which StartNoDll leaves out.
void TCustomZipArchiver::Start() {
    reEntry_ = false;
    opr_->StartUp();
    opr_->SetDllDirectory(dllDirectory_);
    opr_->SetDllLoaded(dllLoad_);
}

void TCustomZipArchiver::StartNoDll() {
    reEntry_ = false;
    opr_->StartUp();
    // Tells the operation object whether the auxiliary settings were changed by the caller since
    // they were last read.
    opr_->TakeAuxFlags(noReadAux_, auxChanged_);
}

// Closes a frame. The result says whether the component survived, and carries the code the caller
// should return if it did not.
TCustomZipArchiver::FrameEnd TCustomZipArchiver::Done(bool good) {
    // Every step that reports may reach a handler that destroys the component.
    const QPointer<TCustomZipArchiver> self(this);
    opr_->Finish(good);
    if (!self)
        return {false, kZipIdUserCanceled};
    // A failed frame skips this, so the lists, comment and name stay as they were before the
    // operation.
    if (good) {
        settings_.fSpecArgs = opr_->IncludeSpecs().Texts();
        settings_.fSpecArgsExcl = opr_->ExcludeSpecs();
        zipComment_ = platform::decodeWindows1252(opr_->ArchiveComment());
        zipFileName_ = opr_->ArchiveName();
        // Once the settings have been read from the archive, earlier changes by the caller no
        // longer count.
        if (!NoReadAux() && opr_->ReadAux() && self)
            auxChanged_ = false;
        if (!self)
            return {false, kZipIdUserCanceled};
    }
    --busyCount_;
    // Taken before the idle notice, after which there may be no component left to ask.
    const int code = GetErrCode();
    if (settings_.trace)
        opr_->TraceMessage(QStringLiteral("Done = ") + QString::number(busyCount_));
    if (!self || (busyCount_ == 0 && !StateChanged(TZAStates::zsIdle)))
        return {false, code};
    // Asked again, because the idle handler may have run an operation of its own and changed the
    // code.
    return {true, GetErrCode()};
}

// Closes the frame first and reports afterwards, so busyCount_ is already lowered when a message
// handler runs.
TCustomZipArchiver::FrameEnd TCustomZipArchiver::DoneBad(std::exception_ptr error) {
    if (!Done(false).alive)
        return {false, failureCode(error)};
    const QPointer<TCustomZipArchiver> self(this);
    pipes_.Clear();
    try {
        std::rethrow_exception(error);
    } catch (const EZipArchiver& e) {
        // EZipArchiver and std::bad_alloc both derive from std::exception, so their handlers have
        // to stand before the general one.
        ShowExceptionError(e);
    } catch (const std::bad_alloc&) {
        ShowZipMessage(kIdNoMemory, {});
    } catch (const std::exception& e) {
        ShowZipMessage(kZipIdUnknownError, QStringLiteral(" ") + QString::fromUtf8(e.what()));
    } catch (...) {
        ShowZipMessage(kZipIdUnknownError, QStringLiteral(" "));
    }
    // The report may have reached a handler that destroyed the component; the code then comes from
    // the exception itself.
    if (!self)
        return {false, failureCode(error)};
    return {true, GetErrCode()};
}

// Finds the code without touching the component, so it works after destruction too.
int TCustomZipArchiver::failureCode(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EZipArchiver& e) {
        // normaliseZipId leaves negative ids outside its range as they are, so the sign is dropped
        // here.
        return std::abs(e.id());
    } catch (const std::bad_alloc&) {
        return kIdNoMemory;
    } catch (...) {
        return kZipIdUnknownError;
    }
}

void TCustomZipArchiver::ShowZipMessage(int id, const QString& extra) {
    opr_->ReportIdText(id, extra);
}

void TCustomZipArchiver::ShowZipFmtMessage(int id, std::initializer_list<ZipArg> args) {
    opr_->ReportFmtError(id, true, args);
}

void TCustomZipArchiver::ShowExceptionError(const EZipArchiver& error) {
    opr_->ReportException(error);
}

QString TCustomZipArchiver::GetLanguageInfo(int index, int info) {
    return GetZipMsgLanguageInfo(index, info);
}

QString TCustomZipArchiver::ZipLoadStr(int id) {
    return LoadZipStr(id);
}

// A re-entry outranks inactivity: the mark stays on the code until the next start or Clear resets
// it.
int TCustomZipArchiver::GetErrCode() const {
    if (reEntry_)
        return opr_->ErrCode() | kBusyMark;
    if (!IsActive())
        return kIdNotActive;
    return opr_->ErrCode();
}

QString TCustomZipArchiver::GetErrMessage() const {
    const QString message = IsActive() ? opr_->ErrorMessage() : LoadZipStr(kIdNotActive);
    if (reEntry_)
        return ZipFormat(LoadZipStr(kIdBusy), {message});
    return message;
}

void TCustomZipArchiver::SetErrCode(int code) {
    // During an operation the code is left alone and the attempt counts as a re-entry.
    if (Stopped())
        opr_->SetErrCode(std::abs(code));
}

void TCustomZipArchiver::DoDelays() {
    if (!Permitted())
        return;
    inFrame(Snapshot::engine, [this] {
        // Emptied before the work starts, so a step that throws does not bring the same delays
        // back at the next activation.
        const int delays = std::exchange(delays_, 0);
        if (delays & kDelayLanguage)
            SetZipMsgLanguage(language_);
        // The name goes before the comment, since the comment is written to the archive named
        // here.
        if (delays & kDelayName)
            opr_->ChangeZipName(zipFileName_);
        if ((delays & kDelayComment) && opr_->ErrCode() == 0)
            opr_->WriteComment(platform::encodeWindows1252(zipComment_));
        if ((delays & kDelayEngine) && opr_->ErrCode() == 0) {
            opr_->SetDllLoaded(dllLoad_);
            // Read back, so that the property shows whether the library was in fact loaded.
            dllLoad_ = opr_->DllLoaded();
        }
    });
}

// Sends the notice, then adjusts the hourglass unless noCursor is set. False means that the
// handler destroyed the component and no member may be touched.
bool TCustomZipArchiver::StateChanged(TZAStates state) {
    const QPointer<TCustomZipArchiver> self(this);
    bool noCursor = settings_.offMainThread;
    // Called through a copy, which stays valid if the handler replaces OnStateChange or destroys
    // the component.
    if (const auto handler = OnStateChange)
        handler(this, state, noCursor);
    if (!self)
        return false;
    if (noCursor)
        return true;
    if (state == TZAStates::zsBusy)
        StartWaitCursor();
    else
        StopWaitCursor();
    return true;
}

void TCustomZipArchiver::StartWaitCursor() {
    // Just the first of several nested starts saves the shape; a later one would save the
    // hourglass itself.
    if (waitCursorCount_++ == 0) {
        savedCursor_ = platform::Seam<platform::ScreenCursor>::get().shape();
        platform::Seam<platform::ScreenCursor>::get().set(platform::CursorShape::Busy);
    }
}

void TCustomZipArchiver::StopWaitCursor() {
    // The test for 0 lets an idle notice without an earlier busy one, as SetActive sends, pass
    // without effect.
    if (waitCursorCount_ > 0 && --waitCursorCount_ == 0)
        platform::Seam<platform::ScreenCursor>::get().set(savedCursor_);
}

// Postponed while inactive and carried out at once when idle; during an operation the new name is
// dropped and the re-entry recorded.
void TCustomZipArchiver::SetZipFileName(const QString& name) {
    if (name == zipFileName_)
        return;
    if (!IsActive()) {
        zipFileName_ = name;
        delays_ |= kDelayName;
    } else if (Permitted()) {
        zipFileName_ = name;
        inFrame(Snapshot::engine, [this] { opr_->ChangeZipName(zipFileName_); });
    }
}

void TCustomZipArchiver::SetPassword(const QString& password) {
    if (password == password_)
        return;
    password_ = password;
    // A running operation gets the new password at once, for instance from a handler it called.
    if (Busy())
        opr_->SetPassword(password);
}

QBuffer* TCustomZipArchiver::ExtractFileToStream(const QString& name) {
    // Past the frame's start the caller must never read a previous entry's bytes, nor half of
    // this one.
    return streamFrame([&] {
        opr_->EmptyZipStream();
        opr_->ExtractFileToStream(name);
    });
}

int TCustomZipArchiver::engineFrame(const std::function<void()>& worker) {
    return codeOfFrame(Snapshot::engine, worker);
}

// Gives the stream after exactly one success, otherwise null. The buffer belongs to the operation
// object, so the caller must not free it, and the next extraction empties it.
QBuffer* TCustomZipArchiver::streamFrame(const std::function<void()>& worker) {
    if (!Permitted())
        return nullptr;
    bool ran = false;
    if (!inFrame(Snapshot::engine, [&] {
             ran = true;
             worker();
         }).alive)
        return nullptr;
    // If the start threw, the worker did not run and the success count cannot speak for it.
    if (ran && opr_->SuccessCnt() == 1)
        return &opr_->ZipStream();
    opr_->EmptyZipStream();
    return nullptr;
}

// Called from within an operation, a second frame would be refused, so the read then joins the
// running one.
void TCustomZipArchiver::engineRead(const std::function<void()>& read) {
    if (Busy())
        read();
    else
        codeOfFrame(Snapshot::engine, read);
}

// Null while inactive, or if the operation object keeps no directory; the getters below turn that
// into 0, false or null.
const TZACenDir* TCustomZipArchiver::directory() const {
    const auto* aux = dynamic_cast<const TZAWAux*>(opr_.get());
    return aux && IsActive() ? &aux->CentralDir() : nullptr;
}

int TCustomZipArchiver::Count() const {
    const TZACenDir* dir = directory();
    return dir ? dir->Count() : 0;
}

std::shared_ptr<const TZADirEntry> TCustomZipArchiver::DirEntry(int index) const {
    const TZACenDir* dir = directory();
    return dir ? dir->View(index) : nullptr;
}

int TCustomZipArchiver::DirOnlyCnt() const {
    const TZACenDir* dir = directory();
    return dir ? dir->DirOnlyCount() : 0;
}

bool TCustomZipArchiver::IsSpanned() const {
    const TZACenDir* dir = directory();
    return dir && dir->Spanned();
}

quint32 TCustomZipArchiver::SFXOffset() const {
    const TZACenDir* dir = directory();
    return dir ? dir->SFXOffset() : 0;
}

qint64 TCustomZipArchiver::ZipEOC() const {
    const TZACenDir* dir = directory();
    return dir ? dir->EOCOffset() : 0;
}

qint64 TCustomZipArchiver::ZipSOC() const {
    const TZACenDir* dir = directory();
    return dir ? dir->CentralOffset() : 0;
}

qint64 TCustomZipArchiver::ZipFileSize() const {
    const TZACenDir* dir = directory();
    return dir ? dir->FileSize() : 0;
}

// Searches from the entry after index, so -1 starts at the first and 4 at the sixth. A match
// leaves its position in index, ready for the next call; a miss sets -1, which would start over,
// so a loop must stop at null.
std::shared_ptr<const TZADirEntry> TCustomZipArchiver::Find(const QString& spec, int& index) const {
    // Widened: the entry after INT_MAX is past every directory, not a negative index.
    for (qint64 at = std::max<qint64>(qint64{index} + 1, 0); at < Count(); ++at) {
        std::shared_ptr<const TZADirEntry> entry = DirEntry(static_cast<int>(at));
        if (entry && TZACore::SpecMatch(spec, entry->FileName())) {
            index = static_cast<int>(at);
            return entry;
        }
    }
    index = -1;
    return nullptr;
}

int TCustomZipArchiver::IndexOf(const QString& spec) const {
    int index = -1;
    return Find(spec, index) ? index : -1;
}

int TCustomZipArchiver::List() {
    return codeOfFrame(Snapshot::settings, [this] {
        // With an operation object that is no TZAWorker the frame runs empty.
        if (auto* worker = dynamic_cast<TZAWorker*>(opr_.get()))
            worker->List();
    });
}

int TCustomZipArchiver::ReadSpan(const QString& input, QString& output) {
    int result = 0;
    const int code =
        codeOfFrame(Snapshot::settings, [&] { result = opr_->ReadSpan(input, output); });
    // The frame's code comes first; the worker's own result counts when that code is 0. The
    // operations below that keep a result follow the same rule, except ForEach.
    return code != 0 ? code : result;
}

int TCustomZipArchiver::WriteSpan(const QString& input, const QString& output) {
    int result = 0;
    const int code =
        codeOfFrame(Snapshot::settings, [&] { result = opr_->DoWriteSpan(input, output, false); });
    return code != 0 ? code : result;
}

int TCustomZipArchiver::Copy_File(const QString& source, const QString& destination) {
    int result = 0;
    const int code =
        codeOfFrame(Snapshot::settings, [&] { result = opr_->CopyFile(source, destination); });
    return code != 0 ? code : result;
}

int TCustomZipArchiver::ConvertToZIP() {
    int result = 0;
    const int code = codeOfFrame(Snapshot::settings, [&] { result = opr_->DoConvertToZIP(); });
    return code != 0 ? code : result;
}

int TCustomZipArchiver::ConvertToSFX() {
    int result = 0;
    const int code =
        codeOfFrame(Snapshot::settings, [&] { result = opr_->DoConvertToSFX(QString()); });
    return code != 0 ? code : result;
}

int TCustomZipArchiver::ConvertToSpanSFX(const QString& destination) {
    int result = 0;
    const int code =
        codeOfFrame(Snapshot::settings, [&] { result = opr_->DoConvertToSpanSFX(destination); });
    return code != 0 ? code : result;
}

int TCustomZipArchiver::IsZipSFX(const QString& name) {
    int result = 0;
    const int code = codeOfFrame(Snapshot::settings, [&] { result = opr_->IsSFXArchive(name); });
    return code != 0 ? code : result;
}

int TCustomZipArchiver::Delete() {
    return codeOfFrame(Snapshot::settings, [this] { opr_->Delete(); });
}

int TCustomZipArchiver::Rename(const std::vector<TZARenameRec>& items, quint32 dateTime,
                               TZARenameOpts options) {
    return codeOfFrame(Snapshot::settings, [&] { opr_->Rename(items, dateTime, options); });
}

int TCustomZipArchiver::ChangeFileDetails(const TZAChangeFunction& function, void* userData) {
    int result = 0;
    const int code = codeOfFrame(Snapshot::settings,
                                 [&] { result = opr_->ChangeFileDetails(function, userData); });
    return code != 0 ? code : result;
}

int TCustomZipArchiver::ForEach(const TZAForEachFunction& function, void* userData) {
    // Stays empty if the frame was refused or the worker threw; the answer is then 0 and the
    // reason is found in GetErrCode.
    std::optional<int> result;
    codeOfFrame(Snapshot::settings, [&] { result = opr_->ForEach(function, userData); });
    return result.value_or(0);
}

int TCustomZipArchiver::AddZippedFiles(TCustomZipArchiver* source, TZAMergeOpts options) {
    if (!source || source == this)
        return codeOfFrame(Snapshot::settings, [source] {
            // Thrown inside a frame, so the mistake is reported and coded like a failure of the
            // operation itself.
            throw EZipArchiver::fromId(source ? kZipIdSameArchive : kZipIdNothingToDo, true);
        });
    // The source's own frame: its current lists select, its change check runs and its lists
    // receive what was copied and kept.
    const QPointer<TCustomZipArchiver> self(this);
    const QPointer<TCustomZipArchiver> from(source);
    // If the source is busy or inactive, its code is returned and this component has not been
    // started.
    if (!source->Permitted())
        return from ? source->GetErrCode() : kZipIdUserCanceled;
    int code = 0;
    // A merge that failed leaves the source's lists as they were before it.
    const FrameEnd end = source->inFrame(Snapshot::settings, [&] {
        // The source's busy handler may have destroyed this component before the merge begins.
        code = self ? AddZippedFilesFrom(*source->opr_, options) : kZipIdUserCanceled;
        return code == 0;
    });
    if (!end.alive)
        return code != 0 ? code : kZipIdUserCanceled;
    // A failure of the merge outranks the code with which the source's frame ended.
    return code != 0 ? code : end.code;
}

int TCustomZipArchiver::AddZippedFilesFrom(TZACore& source, TZAMergeOpts options) {
    return codeOfFrame(Snapshot::settings, [&] { opr_->AddZippedFiles(source, options); });
}

int TCustomZipArchiver::CopyZippedFiles(TCustomZipArchiver* destination, bool deleteFromSource,
                                        TZAMergeOpts options) {
    return codeOfFrame(Snapshot::settings,
                       [&] { opr_->CopyZippedFiles(destination, deleteFromSource, options); });
}

int TCustomZipArchiver::Clear() {
    return codeOfFrame(Snapshot::none, [this] {
        // Snapshot::none skips both starts, so the re-entry mark has to be reset here.
        reEntry_ = false;
        opr_->Clear();
        pipes_.Clear();
    });
}

// Switching off sends no notice. Switching on sends the idle notice and then works off the delays,
// unless an operation is running.
void TCustomZipArchiver::SetActive(bool active) {
    if (!active) {
        activeState_ = 0;
        return;
    }
    activeState_ = 1;
    if (!StateChanged(TZAStates::zsIdle))
        return;
    if (delays_ != 0 && !Busy())
        DoDelays();
}

void TCustomZipArchiver::SetCancel(bool cancel) {
    if (cancel == Cancel())
        return;
    opr_->SetCancel(cancel ? kZipIdUserCanceled : 0);
}

void TCustomZipArchiver::SetZipComment(const QString& comment) {
    const QByteArray bytes = platform::encodeWindows1252(comment);
    // Compared as encoded bytes, so two texts that encode alike count as the same comment and
    // cause no write.
    if (bytes == platform::encodeWindows1252(zipComment_))
        return;
    if (!IsActive()) {
        zipComment_ = comment;
        delays_ |= kDelayComment;
    } else if (Permitted()) {
        // The frame's end takes the comment the file holds, the new one only once written.
        inFrame(Snapshot::engine, [&] { opr_->WriteComment(bytes); });
    }
}

QString TCustomZipArchiver::Language() const {
    return GetZipMsgLanguage();
}

void TCustomZipArchiver::SetLanguage(const QString& language) {
    if (!IsActive()) {
        language_ = language;
        delays_ |= kDelayLanguage;
    } else if (Permitted()) {
        language_ = language;
        inFrame(Snapshot::settings, [this] { SetZipMsgLanguage(language_); });
    }
}

void TCustomZipArchiver::SetDll_Load(bool load) {
    if (!IsActive()) {
        dllLoad_ = load;
        delays_ |= kDelayEngine;
    } else if (Permitted()) {
        dllLoad_ = load;
        // Start has already passed the wish on; the worker just reads back what came of it.
        inFrame(Snapshot::engine, [this] { dllLoad_ = opr_->DllLoaded(); });
    }
}

// Changes are not tracked while noReadAux_ is set.
void TCustomZipArchiver::AuxWasChanged() {
    if (!noReadAux_)
        auxChanged_ = true;
}

void TCustomZipArchiver::SetNoReadAux(bool value) {
    // Switching the option forgets the changes noted under the old value.
    if (value != NoReadAux())
        auxChanged_ = false;
    noReadAux_ = value;
}

// Runs an empty operation, so that a changed setting passes through StartNoDll and Done at once.
// If it is refused, the setting is stored all the same.
void TCustomZipArchiver::settingFrame() {
    if (Permitted())
        inFrame(Snapshot::settings, [] {});
}

void TCustomZipArchiver::SetPasswordReqCount(int count) {
    // 20 becomes 15 and -3 becomes 0, before the comparison with the current count.
    const int limited = std::clamp(count, 0, 15);
    if (limited == passwordReqCount_)
        return;
    passwordReqCount_ = limited;
    if (Busy())
        opr_->SetPasswordReqCount(limited);
}

void TCustomZipArchiver::SetSFXOverWriteMode(TZAOvrOpts mode) {
    if (mode == sfxOverWriteMode_)
        return;
    sfxOverWriteMode_ = mode;
    AuxWasChanged();
}

void TCustomZipArchiver::setAuxText(QString& field, const QString& value) {
    if (value == field)
        return;
    field = value;
    AuxWasChanged();
}

void TCustomZipArchiver::SetSFXIcon(const QByteArray& icon) {
    if (icon == sfxIcon_)
        return;
    sfxIcon_ = icon;
    AuxWasChanged();
}

void TCustomZipArchiver::SetSFXOptions(TSFXOpts options) {
    if (options == sfxOptions_)
        return;
    sfxOptions_ = options;
    AuxWasChanged();
}

void TCustomZipArchiver::SetSpanOptions(TZASpanOpts options) {
    const auto marks = [](TZASpanOpts o) {
        return o.bits() &
               (TZASpanOpts{TZASpanOptsEnum::spNoVolumeName, TZASpanOptsEnum::spCompatName}.bits());
    };
    // Just these two options count as auxiliary settings; a change in the others is stored without
    // marking.
    if (marks(options) != marks(settings_.spanOptions))
        AuxWasChanged();
    settings_.spanOptions = options;
}

void TCustomZipArchiver::SetWriteOptions(TZAWriteOpts options) {
    if (options.contains(TZAWriteOptsEnum::zwoDiskSpan) !=
        settings_.writeOptions.contains(TZAWriteOptsEnum::zwoDiskSpan))
        AuxWasChanged();
    settings_.writeOptions = options;
    // An operation under way keeps the write options it has.
    if (!Busy())
        opr_->SetWriteOptions(options);
}

void TCustomZipArchiver::SetEncoding_CP(int codePage) {
    // An unknown code page turns into 0 before the comparison, so setting one while 0 is in force
    // does nothing.
    const int known = isKnownCodePage(codePage) ? codePage : 0;
    if (known == settings_.encodingCodePage)
        return;
    settings_.encodingCodePage = known;
    settingFrame();
}

void TCustomZipArchiver::SetEncoding(TZAEncodingOpts encoding) {
    if (encoding == settings_.encoding)
        return;
    settings_.encoding = encoding;
    settingFrame();
}

void TCustomZipArchiver::SetEncodeAs(TZAEncodingOpts encoding) {
    if (encoding == settings_.encodeAs)
        return;
    settings_.encodeAs = encoding;
    settingFrame();
}

void TCustomZipArchiver::SetUseDirOnlyEntries(bool use) {
    if (use == settings_.useDirOnlyEntries)
        return;
    settings_.useDirOnlyEntries = use;
    settingFrame();
}

// Either slash at the end is accepted, so a trailing backslash stays. An empty path becomes a lone
// slash.
QString TCustomZipArchiver::AppendSlash(const QString& path) {
    if (path.endsWith(u'/') || path.endsWith(u'\\'))
        return path;
    return path + u'/';
}

}  // namespace zip
