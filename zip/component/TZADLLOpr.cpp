/*
 * Runs extractions through the engine library and answers what the engine asks on the way.
 * ExecExtract checks the archive and target folder, joins a multi-part set, has the loader bring
 * the engine in, builds a command block and passes it to DllExec. During that call the engine
 * comes back through two C trampolines: StatusCallback for progress, messages, names, passwords
 * and arguments, StreamCallback for streams. Both find the object through the pointer placed in
 * the block and work on its members, so settings, include list and current stream must be in place
 * before DllExec. Errors travel as exceptions inside the class and as reply codes at the engine's
 * border.
 */
#include "zip/component/TZADLLOpr.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "zip/archive/DosDates.h"
#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TCustomZipArchiver.h"
#include "zip/component/TZADLLLoader.h"
#include "zip/engine/Utf8.h"
#include "zip/multipart/SpanCopies.h"

namespace zip {

namespace {

namespace abi = engine::abi;

constexpr int kIdWildcards = 10307;
constexpr int kIdInvalidFilename = 10309;
constexpr int kIdExtractDirMissing = 10504;
constexpr int kIdCouldNotOpen = 11002;
constexpr int kIdCriticalEngineError = 10124;
constexpr int kIdEventException = 10106;
constexpr int kIdPassword = 10154;
constexpr int kIdEnterPassword = 10155;
constexpr int kIdConfirmPassword = 10156;
constexpr int kIdPasswordsDiffer = 10104;
constexpr int kIdNoAddPassword = 10150;
constexpr int kIdNoExtractPassword = 10151;
// AskPassword ors this into the dialog context. Its bits lie above those of the context numbers
// below, so both survive: 0x140000 with 10003 (0x2713) gives 0x142713.
constexpr int kPasswordContext = 0x140000;
constexpr int kContextExtractPassword = 10003;
constexpr int kContextNewPassword = 10004;
constexpr int kContextConfirmPassword = 10005;
// Counted in QString characters when onFileComment cuts a comment, whereas kMaxExtra counts bytes.
constexpr int kMaxComment = 255;
constexpr int kMaxExtra = 2047;

// The engine calls back through plain C functions; nothing may unwind into it.
extern "C" std::int32_t statusTrampoline(abi::StatusRecord* record) noexcept {
    // The check value is compared before caller is used, since the cast below trusts the pointer
    // blindly.
    if (record == nullptr || record->check != abi::kStatusCheck)
        return abi::kReplyBadRecord;
    try {
        // The cast is valid as long as caller is the very TZADLLOpr pointer that BuildCommand put
        // in the block.
        return static_cast<TZADLLOpr*>(record->caller)->StatusCallback(*record);
    } catch (...) {
        return abi::kReplyException;
    }
}

extern "C" std::int32_t streamTrampoline(abi::StreamRecord* record) noexcept {
    if (record == nullptr || record->check != abi::kStreamCheck)
        return abi::kReplyBadRecord;
    try {
        return static_cast<TZADLLOpr*>(record->caller)->StreamCallback(*record);
    } catch (...) {
        return abi::kReplyException;
    }
}

// A failure of the run with what a callback's handler said appended to its text.
class EngineRunError : public EZipArchiver {
public:
    // Keeps the id and display flag of the original error, so it is still reported as the same
    // failure with a longer text.
    EngineRunError(const EZipArchiver& error, const QString& eventText)
        : EZipArchiver(error.id(), error.message() + eventText, error.display()) {}
};

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

// Only the blank: other spaces, such as U+00A0, belong to the name.
QString trimBlanks(const QString& text) {
    // A text of nothing but blanks ends with from equal to to and gives an empty string, which
    // StreamEntryName takes as no name given.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

}  // namespace

TZADLLOpr::TZADLLOpr(ZipCoreOwner& owner) : TZAWorker(owner) {}

// The flag goes up first, so a status callback arriving during the abort is answered with 0 and
// reaches no handler of an owner that is going away. Forget comes last because the abort still
// goes through the loader.
TZADLLOpr::~TZADLLOpr() {
    stopping_ = true;
    AbortDll();
    TZADLLLoader::instance().Forget(*this);
}

// Takes copies of the component's settings. ExecExtract rewrites the base folder and the password
// request count on these copies, so the component's own values stay as the user set them. Without
// a component the members keep what they had.
void TZADLLOpr::StartUp() {
    TZAWorker::StartUp();
    if (TCustomZipArchiver* zip = component()) {
        extrBaseDir_ = zip->ExtrBaseDir();
        extrOptions_ = zip->ExtrOptions();
        password_ = zip->Password();
        passwordReqCount_ = zip->PasswordReqCount();
        addCompLevel_ = zip->AddCompLevel();
        addFrom_ = zip->AddFrom();
        storeSuffixes_ = zip->AddStoreSuffixes();
        ParseExtSuffixes(zip->ExtAddStoreSuffixes());
    }
}

void TZADLLOpr::Finish(bool good) {
    TZAWorker::Finish(good);
}

void TZADLLOpr::Clear() {
    // Raised just around the abort: status callbacks stay silent while the command is stopped, and
    // the object can run again afterwards.
    stopping_ = true;
    AbortDll();
    stopping_ = false;
    TZAWorker::Clear();
    password_.clear();
    passwordReqCount_ = 1;
    EmptyZipStream();
}

// Unlike Clear, leaves stopping_ raised, so later status callbacks keep answering 0 until Clear
// lowers it. The cancel code is set after the abort.
void TZADLLOpr::Kill() {
    stopping_ = true;
    AbortDll();
    SetCancel(kZipIdUserCanceled);
}

int TZADLLOpr::DllLoad() {
    return TZADLLLoader::instance().AcquireVersion(*this);
}

void TZADLLOpr::DllUnload() {
    TZADLLLoader::instance().Release(*this);
}

void TZADLLOpr::AbortDll() {
    // Zero means that no command handle is known, so there is nothing to abort. The engine
    // supplies the handle through the kHandle callback.
    if (handle_ != 0)
        TZADLLLoader::instance().AbortCommand(*this, handle_);
}

void TZADLLOpr::SetDllLoaded(bool load) {
    // dllLoaded_ stands for the one load made by this setter, so repeated calls with the same
    // value neither load nor release twice. ExecExtract pairs its own DllLoad and DllUnload
    // without touching the flag.
    if (load == dllLoaded_)
        return;
    if (load) {
        // A failed load leaves the flag false, so the next call with true tries again.
        dllLoaded_ = DllLoad() > 0;
    } else {
        DllUnload();
        dllLoaded_ = false;
    }
}

bool TZADLLOpr::DllLoaded() const {
    return TZADLLLoader::instance().IsUser(*this);
}

QString TZADLLOpr::DllPath() const {
    return TZADLLLoader::instance().LoadedPath();
}

int TZADLLOpr::DllPrivVersion() const {
    return TZADLLLoader::instance().LoadedPrivVersion();
}

QString TZADLLOpr::DllVersionText(bool load) {
    // The load is held just long enough to read the version, then given back, so the request
    // leaves no extra use behind.
    if (load)
        DllLoad();
    const int v = DllPrivVersion();
    if (load)
        DllUnload();
    // Splits the number by decimal places: 1900123 gives the parts 1, 9, 0 and 123.
    return ZipFormat(QStringLiteral("%d.%d.%d.%4.4d"),
                     {qint64{v / 1000000}, qint64{(v % 1000000) / 100000},
                      qint64{(v % 100000) / 10000}, qint64{v % 10000}});
}

// Maps an engine code to a message id by its low byte; the higher bits are flags that dispatch
// reads for itself. With 0x0203 the byte is 3, giving kFirstCodeMessage + 3 if 3 is below
// kCodeCount. A byte beyond the table falls back to the fatal message, and 0 stays 0, meaning no
// message.
int TZADLLOpr::ErrMap(int code) {
    const int c = code & 0xFF;
    if (c == 0)
        return 0;
    return c < abi::kCodeCount ? abi::kFirstCodeMessage + c : abi::kFirstCodeMessage + abi::kFatal;
}

// Zero and above is a count and passes. A negative result is turned into an exception, which
// ExecExtract catches and reports.
void TZADLLOpr::CheckExecResult(std::int32_t result) {
    if (result >= 0)
        return;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t n = -static_cast<std::int64_t>(result);
    if (n >= abi::kCodeCount)
        throw EZipArchiver::formatted(kIdCriticalEngineError, {qint64{n}});
    // Results -1 and -2 both end as the user's cancel instead of an engine message; -3 becomes
    // kFirstCodeMessage + 3 when the table reaches that far.
    if (n <= 2)
        throw EZipArchiver::fromId(kZipIdUserCanceled, true);
    throw EZipArchiver::fromId(abi::kFirstCodeMessage + static_cast<int>(n), true);
}

// Whatever the loader throws is turned into the fatal code, so callers have one kind of failure to
// handle: the EZipArchiver thrown by CheckExecResult. The handle is dropped as well, so that
// AbortDll does not act on a command that has ended.
std::int32_t TZADLLOpr::DllExec(abi::CommandBlock& block) {
    std::int32_t result = 0;
    try {
        result = TZADLLLoader::instance().ExecCommand(*this, block, handle_);
    } catch (...) {
        handle_ = 0;
        result = -abi::kFatal;
    }
    CheckExecResult(result);
    return result;
}

abi::CommandBlock TZADLLOpr::BuildCommand(const QString& archive) {
    // Kept because the engine asks for the archive name later, through onArgument, instead of
    // finding it in the block.
    commandArchive_ = archive;
    abi::CommandBlock block{};
    // An unattended run gives the engine no window.
    block.window = Unattended() ? 0 : WindowHandle();
    block.caller = this;
    block.version = abi::EngineInterfaceVersion;
    block.status = &statusTrampoline;
    block.stream = &streamTrampoline;
    block.verbosity = settings().trace ? -1 : (settings().verbose ? 1 : 0);
    block.encoding = static_cast<std::int32_t>(Encoding());
    block.codePage = CodePage();
    block.passwordRequests = passwordReqCount_;
    block.check = abi::kCommandCheck;
    return block;
}

abi::CommandBlock TZADLLOpr::BuildExtractCommand(const QString& archive) {
    abi::CommandBlock block = BuildCommand(archive);
    std::uint32_t options = abi::kOptionAlways;
    // Testing replaces extracting: exactly one of the two bits is set.
    options |=
        extrOptions_.contains(TZAExtrOptsEnum::ExtrTest) ? abi::kOptionTest : abi::kOptionExtract;
    if (extrOptions_.contains(TZAExtrOptsEnum::ExtrDirNames))
        options |= abi::kOptionDirNames;
    if (extrOptions_.contains(TZAExtrOptsEnum::ExtrOverWrite))
        options |= abi::kOptionOverwrite;
    // Update takes precedence when both update and freshen are chosen.
    if (extrOptions_.contains(TZAExtrOptsEnum::ExtrUpdate))
        options |= abi::kOptionUpdate;
    else if (extrOptions_.contains(TZAExtrOptsEnum::ExtrFreshen))
        options |= abi::kOptionFreshen;
    if (extrOptions_.contains(TZAExtrOptsEnum::ExtrNTFS))
        options |= abi::kOptionNtfs;
    block.options = options;
    return block;
}

void TZADLLOpr::PipeSpecs() {
    TCustomZipArchiver* zip = component();
    if (zip == nullptr)
        return;
    TZAPipeList& pipes = zip->Pipes();
    for (int i = 0; i < pipes.Count(); ++i) {
        QString name = pipes.At(i).FileName();
        // Wildcards are refused with the other characters because each line must name a single
        // entry. The exception ends the run before the engine is started.
        if (std::any_of(name.begin(), name.end(),
                        [](QChar c) { return c < u' ' || QStringLiteral("<>|\"*?").contains(c); }))
            throw EZipArchiver::fromId(kIdInvalidFilename, true);
        // Entry names carry no leading backslash. Each pass also cuts the rest to 260 characters.
        while (name.startsWith(u'\\'))
            name = name.mid(1, 260);
        if (name.isEmpty())
            name = QStringLiteral("#stream%1#").arg(i);
        // The position is limited to the list's size, since inserting beyond the end is not
        // allowed.
        IncludeSpecs().insert(std::min(i, static_cast<int>(IncludeSpecs().size())),
                              QString::number(i) + u':' + name);
    }
}

TZADLLOpr::StreamsEnd::~StreamsEnd() {
    opr_.handedOut_.clear();
    if (TCustomZipArchiver* zip = opr_.component())
        zip->Pipes().Clear();
}

void TZADLLOpr::ExecExtract() {
    // Declared first so that it is destroyed last: the pipes are dropped on every way out, after
    // the scratch file has gone.
    const StreamsEnd streamsEnd(*this);
    const int keptRequests = passwordReqCount_;
    bool requestsChanged = false;
    SetSuccessCnt(0);
    ClearError();
    SetCancel(0);
    bool loaded = false;
    // Lives outside the try block so that the joined file outlasts both the engine call and the
    // DllUnload after it, on the failing path too.
    std::optional<ScratchFile> joined;
    try {
        if (ArchiveName().isEmpty())
            throw EZipArchiver::fromId(kZipIdNoZipFile, true);
        // An empty directory may just not have been read yet, so it is listed once. If it is still
        // empty and no error code is set, the run fails with its own message; with a code set it
        // ends quietly, so that one failure does not produce two errors.
        if (CentralDir().Count() == 0) {
            List();
            if (CentralDir().Count() == 0) {
                if (ErrCode() <= 0)
                    throw EZipArchiver::fromId(kIdCouldNotOpen, true);
                return;
            }
        }
        // Cleared again after the possible listing. A cancel code left standing would make
        // StatusCallback turn the replies of the new run into kReplyCancel.
        SetCancel(0);
        // A test writes no files, so it needs no target folder.
        if (!extrBaseDir_.isEmpty() && !extrOptions_.contains(TZAExtrOptsEnum::ExtrTest)) {
            QString folder = QDir(extrBaseDir_).absolutePath();
            if (!folder.endsWith(u'/'))
                folder += u'/';
            if (extrOptions_.contains(TZAExtrOptsEnum::ExtrForceDirs))
                QDir().mkpath(folder);
            if (!QFileInfo(folder).isDir())
                throw EZipArchiver::formatted(kIdExtractDirMissing, {folder});
            // Stored as an absolute path with a trailing slash, because onArgument hands this
            // member to the engine as the base folder.
            extrBaseDir_ = folder;
        }
        // The engine reads one file: a set is joined into a scratch file first, which goes
        // when the extraction ends, however it ends.
        QString engineArchive = ArchiveName();
        if (CentralDir().Spanned()) {
            engineArchive.clear();
            if (DoReadSpan(ArchiveName(), engineArchive, true) != 0)
                return;
            joined.emplace(engineArchive);
        }
        if (DllLoad() <= 0)
            return;
        loaded = true;
        PipeSpecs();
        // Built after PipeSpecs, whose exception should come before any command exists. The
        // include lines are not in the block; the engine fetches them one by one through
        // onArgument.
        abi::CommandBlock block = BuildExtractCommand(engineArchive);
        // Emptied so that ReportRunError adds what a handler said in this run, not in an earlier
        // one.
        eventErrText_.clear();
        // Nobody could supply a password here, so the engine is told to make no requests. The
        // block already holds the old count and has to be changed along with the member, which is
        // put back after the run.
        if (Unattended() && password_.isEmpty() && !events().OnPasswordError) {
            passwordReqCount_ = 0;
            block.passwordRequests = 0;
            requestsChanged = true;
            ReportInfo(kZipIdUnattendedExtract, {});
        }
        SetSuccessCnt(DllExec(block));
    } catch (const EZipArchiver& e) {
        // The cleanup comes before the report, so it is done whatever the report leads to. A load
        // is released exactly once, and only if it succeeded.
        if (loaded)
            DllUnload();
        loaded = false;
        IncludeSpecs().clear();
        if (requestsChanged)
            passwordReqCount_ = keptRequests;
        ReportRunError(e);
        SetSuccessCnt(0);
        return;
    }
    if (loaded)
        DllUnload();
    IncludeSpecs().clear();
    if (requestsChanged)
        passwordReqCount_ = keptRequests;
}

// For " a.txt " the result is "a.txt", unless the archive lists an entry spelled with those
// blanks. A blank argument falls back to the first include line. An empty result means the refusal
// has been reported, so callers simply return.
QString TZADLLOpr::StreamEntryName(const QString& entry) {
    QString name = trimBlanks(entry);
    // Listed names may begin or end in blanks: such a name, given exactly, is meant as it is.
    if (name != entry && isEntryName(entry))
        name = entry;
    if (name.isEmpty() && !IncludeSpecs().isEmpty())
        name = trimBlanks(IncludeSpecs().first());
    if (name.isEmpty()) {
        ReportId(kZipIdNoFiles, true);
        return {};
    }
    if (name.contains(u'*') || name.contains(u'?')) {
        ReportId(kIdWildcards, true);
        return {};
    }
    return name;
}

// An exact comparison, case included. Without a current archive the answer is false, and the
// trimmed name is used.
bool TZADLLOpr::isEntryName(const QString& name) const {
    const TZAZipFile* archive = CentralDir().CurrentArchive();
    if (archive == nullptr)
        return false;
    return std::any_of(archive->EntryList().begin(), archive->EntryList().end(),
                       [&](const auto& record) { return record->FileName() == name; });
}

void TZADLLOpr::ReportRunError(const EZipArchiver& error) {
    ReportException(EngineRunError(error, eventErrText_));
}

void TZADLLOpr::ExtractFileToStream(const QString& entry) {
    const QString name = StreamEntryName(entry);
    if (name.isEmpty())
        return;
    // The same "number:name" form as PipeSpecs writes. StreamCallback looks at currentStream_
    // before the number, so the 0 leads to the memory stream.
    const QString line = QStringLiteral("0:") + name;
    IncludeSpecs() = TZASpecList{line};
    SetSuccessCnt(0);
    currentStream_ = &ZipStream();
    EmptyZipStream();
    ExecExtract();
    // The close callback clears this as well, but a run that fails early never gets there. A
    // pointer left behind would send the next run's output to the memory stream.
    currentStream_ = nullptr;
    // The caller reads back the line the extraction ran with.
    IncludeSpecs() = TZASpecList{line};
}

void TZADLLOpr::Extract() {
    currentStream_ = nullptr;
    ExecExtract();
}

// Wraps dispatch with the rules common to all requests. Handlers are still called once a cancel is
// pending, but their reply is then replaced. Exceptions stop here, with the text kept for the
// report, so that it is not lost at the trampoline.
std::int32_t TZADLLOpr::StatusCallback(abi::StatusRecord& record) {
    if (record.check != abi::kStatusCheck)
        return abi::kReplyBadRecord;
    if (stopping_)
        return 0;
    // The request number is in the low six bits; dispatch masks it in the same way.
    const std::int32_t action = record.action & 0x3F;
    std::int32_t reply = 0;
    try {
        reply = dispatch(record);
        // Returned before the cancel check, so passing the handle on is answered plainly even when
        // a cancel is already pending.
        if (action == abi::kHandle)
            return reply;
        if (action >= 9 && action <= 17)
            KeepAlive();
        // An abort answered to this very request goes out as such: the engine ends an aborted
        // run apart from a cancelled one.
        if (Cancel() != 0 && reply != abi::kReplyAbort)
            reply = abi::kReplyCancel;
    } catch (const std::exception& e) {
        // The first failure is kept, since later ones may merely follow from it. An exception
        // "boom" in request 5 gives #5 "boom". The cancel code set below makes later requests
        // answer with a cancel.
        if (eventErrText_.isEmpty())
            eventErrText_ =
                QStringLiteral(" #%1 \"%2\"").arg(action).arg(QString::fromUtf8(e.what()));
        SetCancel(kIdEventException);
        reply = abi::kReplyException;
    } catch (...) {
        if (eventErrText_.isEmpty())
            eventErrText_ = QStringLiteral(" #%1 \"\"").arg(action);
        SetCancel(kIdEventException);
        reply = abi::kReplyException;
    }
    return reply;
}

std::int32_t TZADLLOpr::dispatch(abi::StatusRecord& record) {
    const std::int32_t action = record.action & 0x3F;
    const QString text = TZECallback::Text(record, record.text);
    TCustomZipArchiver* zip = component();
    const ZipCoreEvents& handlers = events();
    if (action >= abi::kProgressEntryStart && action <= abi::kProgressOther) {
        // The other progress requests leave the written count as it was.
        if (action <= 3)
            SetWritten(static_cast<qint64>(record.written));
        // Request 4 carries its amount in argument1, the others in size. From 6 upwards argument1
        // is the value instead, so the two uses do not meet.
        const qint64 amount =
            action == 4 ? qint64{record.argument1} : static_cast<qint64>(record.size);
        const int value = action >= 6 ? record.argument1 : 0;
        Progress(action, value, amount, action == 1 || action == 6 ? text : QString());
        return 0;
    }
    switch (action) {
        case abi::kMessage: {
            const int code = record.argument1;
            // The first positive code is kept, so a later message does not hide the original
            // cause.
            if (code > 0 && EngineErrCode() == 0)
                SetEngineErrCode(code);
            const int id = ErrMap(code);
            QString message = text;
            // The standard text is added when bit 0x800 is set and the bits under 0x700 reach
            // 0x200. Code 0x0A05 qualifies and gets the text for 5; 0x0905 does not, as its middle
            // bits give 0x100.
            if ((code & 0x700) >= 0x200 && (code & 0x800) != 0)
                message += LoadMessage(id);
            Report(id, message);
            return 0;
        }
        case abi::kAddName:
        case abi::kExtractName: {
            QString extName = TZECallback::Text(record, record.second);
            extName.replace(u'/', u'\\');
            QString fileName = text;
            bool changed = false;
            const auto& handler =
                action == abi::kAddName ? handlers.OnSetAddName : handlers.OnSetExtName;
            if (!handler)
                return 0;
            handler(zip, fileName, extName, changed);
            if (!changed)
                return 0;
            // A new name for extraction must differ from the old one and may not turn a folder
            // into a file or the reverse, which the trailing separator tells apart. For "docs\"
            // the answer "docs" is ignored; for "a.txt" the answer "b.txt" is taken.
            if (action == abi::kExtractName &&
                (fileName == text || (!fileName.isEmpty() && isSeparator(fileName.back())) !=
                                         (!text.isEmpty() && isSeparator(text.back()))))
                return 0;
            callback_.ReplyWide(record, fileName);
            return 1;
        }
        case abi::kPassword:
            return onPassword(record, text);
        case abi::kCrcError: {
            if (!handlers.OnCRC32Error)
                return 0;
            bool doExtract = true;
            handlers.OnCRC32Error(zip, text, static_cast<quint32>(record.argument1),
                                  static_cast<quint32>(record.argument2), doExtract);
            return doExtract ? 1 : 3;
        }
        case abi::kOverwrite: {
            if (!handlers.OnExtractOverwrite)
                return 0;
            bool overwrite = record.argument1 != 0;
            handlers.OnExtractOverwrite(zip, text, record.argument3 != 2, overwrite,
                                        record.argument2);
            return overwrite ? 1 : 2;
        }
        case abi::kSkipped: {
            // The code may come with either sign. Unlike a message, a skipped entry replaces the
            // engine code stored earlier.
            const int code = std::abs(record.argument1);
            if (code != 0)
                SetEngineErrCode(code);
            return ReportSkipped(text, ErrMap(code), record.argument2 - 1) ? 1 : 0;
        }
        case abi::kFileComment:
            return onFileComment(record, text, TZECallback::Text(record, record.second));
        case abi::kFileExtra:
            return onFileExtra(record, text);
        case abi::kHandle:
            // From here on AbortDll has a command to stop.
            handle_ = record.argument1;
            return 0;
        case abi::kArgument:
            return onArgument(record);
        default:
            return -1;
    }
}

// Takes the password from the handler if there is one, otherwise from a dialog chosen by
// zipAction. Replies are 1 with a password, 2 without one, 3 for no to all, or the abort code. The
// number of further requests goes back in argument1.
std::int32_t TZADLLOpr::onPassword(abi::StatusRecord& record, const QString& text) {
    unsigned repeat = static_cast<unsigned>(record.argument1);
    TMsgDlgBtn button = TMsgDlgBtn::mbOK;
    QString password;
    if (const auto& handler = events().OnPasswordError) {
        handler(component(), record.zipAction != 0, password, text, repeat, button);
        // A password typed before another button was chosen must not be used.
        if (button != TMsgDlgBtn::mbOK)
            password.clear();
    } else if (record.zipAction != 0) {
        password = GetAddPassword(button);
    } else {
        password = GetExtrPassword(button);
    }
    std::int32_t reply = 2;
    if (!password.isEmpty()) {
        callback_.ReplyWide(record, password);
        reply = 1;
    } else {
        // Without a password there is no point in asking again, so the remaining requests drop to
        // 0.
        repeat = 0;
    }
    // The cap also takes in a negative count, which became a huge unsigned number above; 40 and -1
    // both come back as 15.
    record.argument1 = static_cast<std::int32_t>(std::min(repeat, 15u));
    if (button == TMsgDlgBtn::mbCancel)
        return 2;
    if (button == TMsgDlgBtn::mbNoToAll)
        return 3;
    if (button == TMsgDlgBtn::mbAbort) {
        // The cancel code stops the rest of the run, while StatusCallback lets this one reply
        // through as an abort.
        SetCancel(kZipIdUserAbort);
        return abi::kReplyAbort;
    }
    return reply;
}

// Hands the engine its settings and lists on request, one value per call. Lists are read by index
// until the reply is 0.
std::int32_t TZADLLOpr::onArgument(abi::StatusRecord& record) {
    const auto code = static_cast<std::uint32_t>(record.argument1);
    const std::int32_t index = record.argument3;
    // The cast to unsigned makes a negative code large, so this one comparison refuses it too.
    // Codes 5 and 6 also need an index that is not negative.
    if (code > 8 || ((code == 5 || code == 6) && index < 0))
        return abi::kReplyBadRecord;
    TCustomZipArchiver* zip = component();
    if (code == abi::kArgArchiveComment) {
        callback_.Reply(record, ArchiveComment(), true);
        return 1;
    }
    QString text;
    std::int32_t reply = 1;
    switch (code) {
        case abi::kArgArchive:
            text = commandArchive_;
            break;
        case abi::kArgPassword:
            text = password_;
            break;
        case abi::kArgRootFolder:
            text = zip ? zip->RootDir() : QString();
            break;
        case abi::kArgBaseFolder:
            text = extrBaseDir_;
            break;
        case abi::kArgInclude:
        case abi::kArgExclude: {
            const TZASpecList& list = code == abi::kArgInclude ? IncludeSpecs() : ExcludeSpecs();
            if (index < list.size())
                text = list.at(index);
            else
                reply = 0;
            // The index is overwritten with the list's length, which is why it was copied to a
            // local first. An index equal to the length gets reply 0 and an empty text.
            record.argument3 = static_cast<std::int32_t>(list.size());
            break;
        }
        case abi::kArgStoreSuffixes:
            text = StoreSuffixList(storeSuffixes_);
            break;
        case abi::kArgTempFolder:
            text = TempDir();
            break;
        default:
            break;
    }
    callback_.ReplyWide(record, text);
    return reply;
}

std::int32_t TZADLLOpr::onFileComment(abi::StatusRecord& record, const QString& text,
                                      const QString& second) {
    const auto& handler = events().OnFileComment;
    if (!handler)
        return 0;
    QString comment = second;
    bool changed = false;
    handler(component(), text, comment, changed);
    std::int32_t reply = 0;
    if (changed) {
        // Cut before it is sent, so that the length in argument1 matches the text the engine
        // receives.
        comment = comment.left(kMaxComment);
        callback_.ReplyWide(record, comment);
        record.argument1 = static_cast<std::int32_t>(comment.size());
        reply = 1;
    }
    if (Cancel() != 0 && reply >= -1)
        reply = abi::kReplyCancel;
    return reply;
}

std::int32_t TZADLLOpr::onFileExtra(abi::StatusRecord& record, const QString& text) {
    const auto& levelHandler = events().OnSetFileLevel;
    if (!levelHandler)
        return 0;
    int level = record.argument2;
    bool levelChanged = false;
    levelHandler(component(), text, level, levelChanged);
    // A level outside 0 to 9 counts as no change, and the engine's own level stays in the record.
    levelChanged = levelChanged && level >= 0 && level <= 9;
    if (levelChanged)
        record.argument2 = level;
    bool extraChanged = false;
    if (const auto& extraHandler = events().OnFileExtra) {
        QByteArray data;
        // A missing pointer or a length of 0 or less gives the handler empty data. Otherwise it
        // works on a copy of the bytes, and the engine's buffer is not altered.
        if (record.argument1 > 0 && record.second != nullptr)
            data = QByteArray(static_cast<const char*>(record.second), record.argument1);
        extraHandler(component(), text, data, extraChanged);
        if (extraChanged) {
            // The record's wide value is kept across Reply, because the extra data is raw bytes
            // and says nothing about the text form of the record.
            const std::int32_t wide = record.wide;
            callback_.Reply(record, data.left(kMaxExtra), false);
            record.wide = wide;
        }
    }
    // The reply combines two bits, 1 for new extra data and 2 for a new level, so 3 means both.
    if (levelChanged && extraChanged)
        return 3;
    return extraChanged ? 1 : (levelChanged ? 2 : 0);
}

// False when there is no handler or it did not mark the request as handled; StreamCallback then
// turns to the pipe.
bool TZADLLOpr::askStreamHandler(int operation, int number, TZAStreamRequest& request) {
    const auto& handler = events().OnEngineStream;
    if (!handler)
        return false;
    request.operation = operation;
    request.number = number;
    handler(component(), request);
    return request.handled;
}

// The engine's handle is looked up by its address before anything is read through it. Null, a
// closed stream or a handle from an earlier run is not in the set and gives nullptr, so the
// operation is answered with 0.
QIODevice* TZADLLOpr::knownStream(void* handle) const {
    auto* stream = static_cast<QIODevice*>(handle);
    return handedOut_.count(stream) != 0 ? stream : nullptr;
}

// Sources are tried in a fixed order when a stream is described or opened: the current memory
// stream, the OnEngineStream handler, then the pipe with the record's number. The later operations
// go by the handle given out at opening. The result is 1 for success and 0 for failure.
std::int32_t TZADLLOpr::StreamCallback(abi::StreamRecord& record) {
    if (record.check != abi::kStreamCheck)
        return abi::kReplyBadRecord;
    TZAPipeList* pipes = component() ? &component()->Pipes() : nullptr;
    const bool hasPipe = pipes && record.number >= 0 && record.number < pipes->Count() &&
                         pipes->HasStream(record.number);
    std::int32_t result = 0;
    switch (record.operation) {
        case abi::kStreamStat: {
            TZAStreamRequest request;
            if (currentStream_ != nullptr) {
                record.value = currentStream_->size();
                record.dosDate = entryDate_;
                record.attributes = entryAttributes_;
                result = 1;
            } else if (askStreamHandler(0, record.number, request)) {
                record.value = request.size;
                record.dosDate = static_cast<std::uint32_t>(DateTimeToDos(request.date));
                record.attributes = request.attributes;
                result = 1;
            } else if (hasPipe) {
                const TZAPipe& pipe = pipes->At(record.number);
                record.value = pipe.Size();
                record.dosDate = pipe.DOSDate();
                record.attributes = pipe.Attributes();
                result = 1;
            }
            break;
        }
        case abi::kStreamOpen: {
            record.handle = nullptr;
            QIODevice* stream = nullptr;
            TZAStreamRequest request;
            if (currentStream_ != nullptr) {
                stream = currentStream_;
                // Read from or written to from its start, wherever earlier use left the position.
                stream->seek(0);
            } else if (askStreamHandler(1, record.number, request)) {
                stream = request.stream;
            }
            // Also reached when the handler said it had dealt with the request but supplied no
            // stream.
            if (stream == nullptr && hasPipe)
                stream = pipes->At(record.number).Stream();
            if (stream != nullptr) {
                handedOut_.insert(stream);
                record.handle = stream;
                result = 1;
            }
            break;
        }
        case abi::kStreamClose: {
            QIODevice* stream = knownStream(record.handle);
            if (stream == nullptr)
                break;
            // Taken out of the set before the owner is told, because the owner may free the
            // stream; a second close with the same handle then finds nothing.
            handedOut_.erase(stream);
            record.handle = nullptr;
            TZAStreamRequest request;
            // Tells the handler which stream is meant. What it leaves in this field goes back to
            // the engine as the handle.
            request.stream = stream;
            if (stream == &ZipStream()) {
                // The memory stream serves a single opening. It belongs to this object, so neither
                // the handler nor a pipe is told.
                currentStream_ = nullptr;
                result = 1;
            } else if (askStreamHandler(2, record.number, request)) {
                record.handle = request.stream;
                result = 1;
            } else if (hasPipe) {
                pipes->ReleaseOwnedStream(record.number);
                result = 1;
            }
            break;
        }
        case abi::kStreamSeek:
            if (QIODevice* stream = knownStream(record.handle)) {
                // The low byte of count gives the origin: 1 is the current position, 2 the end,
                // anything else the start. In a stream of 100 bytes, origin 2 with -10 moves to
                // 90, while origin 2 with 10 would reach 110 and is refused, leaving the record as
                // it was.
                const int origin = record.count & 0xFF;
                const qint64 from =
                    origin == 1 ? stream->pos() : (origin == 2 ? stream->size() : 0);
                const qint64 target = from + record.value;
                if (target >= 0 && target <= stream->size() && stream->seek(target)) {
                    record.value = target;
                    result = 1;
                }
            }
            break;
        case abi::kStreamRead:
            if (QIODevice* stream = knownStream(record.handle)) {
                // Held at 0 or above because std::clamp needs an upper bound not below the lower
                // one.
                const qint64 left = std::max<qint64>(0, stream->size() - stream->pos());
                const qint64 count = std::clamp<qint64>(record.count, 0, left);
                const qint64 done = stream->read(static_cast<char*>(record.buffer), count);
                record.count = static_cast<std::int32_t>(std::max<qint64>(done, 0));
                // Reading into the end is a success with a smaller count: asked for 32 bytes at
                // position 90 of 100, it delivers 10 and answers 1. A read error leaves count at 0
                // and answers 0.
                result = done == count ? 1 : 0;
            }
            break;
        case abi::kStreamWrite:
            if (QIODevice* stream = knownStream(record.handle)) {
                // Not limited by the stream's size, since writing may extend it. A short write
                // answers 0 with the number of bytes written in count.
                const qint64 count = std::max<std::int32_t>(record.count, 0);
                const qint64 done = stream->write(static_cast<const char*>(record.buffer), count);
                record.count = static_cast<std::int32_t>(std::max<qint64>(done, 0));
                result = done == count ? 1 : 0;
            }
            break;
        default:
            break;
    }
    // Operations numbered above kStreamClose are left out of the trace.
    if (record.operation <= abi::kStreamClose && Verbosity() >= 1)
        TraceMessage(QStringLiteral("Stream operation %1 on %2 returns %3")
                         .arg(record.operation)
                         .arg(record.number)
                         .arg(result));
    return result;
}

TMsgDlgBtn TZADLLOpr::AskPassword(const QString& title, const QString& prompt, QString& password,
                                  TMsgDlgButtons buttons, int context) {
    password.clear();
    // The dialog takes the prompt in this string and gives the typed text back in it, so it is
    // read as a password only after answer 1.
    QString text = prompt;
    const int answer = ZipMessageDialog(title, text, buttons, context | kPasswordContext);
    if (answer == 1) {
        password = text;
        return TMsgDlgBtn::mbOK;
    }
    // Any answer that is not listed counts as an abort, which ends the run in onPassword.
    return answer == 2 ? TMsgDlgBtn::mbCancel
                       : (answer == 12 ? TMsgDlgBtn::mbNoToAll : TMsgDlgBtn::mbAbort);
}

QString TZADLLOpr::GetAddPassword(TMsgDlgBtn& button) {
    // Preset so that an unattended run, which returns before any dialog, is seen by onPassword as
    // cancelled.
    button = TMsgDlgBtn::mbCancel;
    if (Unattended()) {
        ReportId(kIdNoAddPassword, true);
        return {};
    }
    const TMsgDlgButtons buttons{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
    QString first;
    button = AskPassword(LoadMessage(kIdPassword), LoadMessage(kIdEnterPassword), first, buttons,
                         kContextNewPassword);
    if (button != TMsgDlgBtn::mbOK || first.isEmpty())
        return {};
    QString second;
    button = AskPassword(LoadMessage(kIdPassword), LoadMessage(kIdConfirmPassword), second, buttons,
                         kContextConfirmPassword);
    // Two different passwords are reported and give an empty result. The button is still OK then,
    // so onPassword answers 2 because of the empty password.
    if (button == TMsgDlgBtn::mbOK && !second.isEmpty() && second != first) {
        ReportId(kIdPasswordsDiffer, true);
        return {};
    }
    // If the confirmation was cancelled or left empty this is empty, so an unconfirmed password is
    // not used.
    return second;
}

// Asked once, without confirmation. After a button other than OK the password is empty and the
// button alone decides the reply.
QString TZADLLOpr::GetExtrPassword(TMsgDlgBtn& button) {
    button = TMsgDlgBtn::mbCancel;
    if (Unattended()) {
        ReportId(kIdNoExtractPassword, true);
        return {};
    }
    QString password;
    button = AskPassword(LoadMessage(kIdPassword), LoadMessage(kIdEnterPassword), password,
                         {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbAll},
                         kContextExtractPassword);
    return password;
}

}  // namespace zip
