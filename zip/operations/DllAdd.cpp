// Adding files and caller streams to an archive through the engine.
#include <QFileInfo>
#include <algorithm>

#include "platform/system/Clock.h"
#include "zip/archive/DosDates.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TZADLLOpr.h"
#include "zip/files/FileSystem.h"
#include "zip/files/Paths.h"
#include "zip/multipart/SpanCopies.h"

namespace zip {

namespace {

namespace abi = engine::abi;
using A = TZAAddOptsEnum;

constexpr int kIdFatalDll = 10101;
constexpr int kIdSfxFailed = 10304;
constexpr int kIdDestinationMissing = 10308;
constexpr int kIdCannotWrite = 11051;

// What step 11 of the run promises however it ends: the working lists cleared, the engine let
// go, the cancel code zeroed.
class AddRunEnd {
public:
    explicit AddRunEnd(TZADLLOpr& opr) : opr_(opr) {}
    // Runs on every way out of ExecAdd once the guard exists, exceptions included. The cancel code
    // is zeroed last, so a cancelled run does not stop the next operation.
    ~AddRunEnd() {
        opr_.IncludeSpecs().clear();
        opr_.ExcludeSpecs().clear();
        if (loaded)
            opr_.DllUnload();
        opr_.SetCancel(0);
    }
    AddRunEnd(const AddRunEnd&) = delete;
    AddRunEnd& operator=(const AddRunEnd&) = delete;

    // Set by ExecAdd only after DllLoad returned a positive value, so a run that ends earlier does
    // not unload an engine it never loaded.
    bool loaded = false;

private:
    TZADLLOpr& opr_;
};

}  // namespace

// The memory stream served to the engine as caller stream 0 while an add runs.
class TZADLLOpr::StreamEntry {
public:
    // Lends the component's stream, date and attributes to the run through fields of the operator,
    // which must outlive this object.
    StreamEntry(TZADLLOpr& opr, quint32 dosDate, quint32 attributes) : opr_(opr) {
        opr_.currentStream_ = &opr_.ZipStream();
        opr_.entryDate_ = dosDate;
        opr_.entryAttributes_ = attributes;
    }
    // Also runs when ExecAdd throws: a later run must not find this stream or its date still set.
    ~StreamEntry() {
        opr_.currentStream_ = nullptr;
        opr_.entryDate_ = 0;
        opr_.entryAttributes_ = 0;
    }
    StreamEntry(const StreamEntry&) = delete;
    StreamEntry& operator=(const StreamEntry&) = delete;

private:
    TZADLLOpr& opr_;
};

// Starts from the block BuildCommand fills and lays the add options over it. Two bits are
// inverted: kOptionNoDirNames and kOptionNotSafe are set when AddDirNames and AddSafe are absent,
// so an empty option set still sends both.
abi::CommandBlock TZADLLOpr::BuildAddCommand(const QString& archive) {
    abi::CommandBlock block = BuildCommand(archive);
    const TZAAddOpts o = AddOptions();
    std::uint32_t options = abi::kOptionAddAlways;
    const auto set = [&](bool on, std::uint32_t bit) {
        if (on)
            options |= bit;
    };
    set(!o.contains(A::AddDirNames), abi::kOptionNoDirNames);
    set(o.contains(A::AddRecurseDirs), abi::kOptionRecurseDirs);
    set(o.contains(A::AddMove), abi::kOptionMove);
    // Update wins over freshen: with both options chosen only the update bit is sent.
    if (o.contains(A::AddUpdate))
        options |= abi::kOptionUpdate;
    else
        set(o.contains(A::AddFreshen), abi::kOptionFreshen);
    set(o.contains(A::AddHiddenFiles), abi::kOptionHiddenFiles);
    set(o.contains(A::AddArchiveOnly), abi::kOptionArchiveOnly);
    set(o.contains(A::AddResetArchive), abi::kOptionResetArchive);
    set(o.contains(A::AddEncrypt), abi::kOptionEncrypt);
    set(o.contains(A::AddNoSeparateDirs), abi::kOptionNoSeparateDirs);
    set(o.contains(A::AddVolume), abi::kOptionVolume);
    set(!o.contains(A::AddSafe), abi::kOptionNotSafe);
    set(o.contains(A::AddVersion), abi::kOptionVersion);
    set(o.contains(A::AddNTFS), abi::kOptionNtfs);
    set(DeleteToTrash(), abi::kOptionAllowUndo);
    set(WriteOptions().contains(TZAWriteOptsEnum::zwoZipTime), abi::kOptionZipTime);
    block.options = options;
    const TZAEncodingOpts encoding = Encoding();
    // Only OEM and UTF-8 are passed on by value; every other encoding reaches the engine as 0.
    block.encoding = encoding == TZAEncodingOpts::zeoOEM || encoding == TZAEncodingOpts::zeoUTF8
                         ? static_cast<std::int32_t>(encoding)
                         : 0;
    block.encodeAs = static_cast<std::int32_t>(EncodeAs());
    block.level = addCompLevel_;
    // The date is clamped before the cast: a conversion that gave -1 would otherwise become
    // 4294967295, a date later than any file's.
    if (o.contains(A::AddFromDate) && addFrom_.isValid())
        block.addFrom = static_cast<std::uint32_t>(std::max(DateTimeToDos(addFrom_), 0));
    return block;
}

// Failures found by the checks inside the try block are reported and end the run quietly; those of
// the later preparation are thrown to the caller. In both cases the guard clears the lists.
void TZADLLOpr::ExecAdd() {
    // Declared before the AddRunEnd guard and so destroyed after it, when the engine has already
    // been let go.
    const StreamsEnd streamsEnd(*this);
    SetSuccessCnt(0);
    ClearError();
    // Thrown before the guard exists, so its clearing of the lists does not happen for this
    // refusal.
    if (Unattended() && AddOptions().contains(A::AddEncrypt) && password_.isEmpty())
        throw EZipArchiver::fromId(kZipIdUnattendedPassword, true);
    AddRunEnd end(*this);
    const bool spanning = WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan);
    try {
        PipeSpecs();
        if (ArchiveName().isEmpty())
            throw EZipArchiver::fromId(kZipIdNoZipFile, true);
        TZAAddOpts options = AddOptions();
        if (IncludeSpecs().isEmpty()) {
            if (!options.contains(A::AddFreshen) && !options.contains(A::AddUpdate))
                throw EZipArchiver::fromId(kZipIdNoFiles, true);
            // No specs means refreshing what the archive already holds. Update has to go, since
            // BuildAddCommand prefers it to freshen, and the options are stored because
            // BuildAddCommand reads them again from AddOptions().
            options.include(A::AddFreshen);
            options.exclude(A::AddUpdate);
            SetAddOptions(options);
            IncludeSpecs() = QStringList{QStringLiteral("*.*")};
        }
        // Freshen works on existing entries, so an empty directory leaves it nothing to do.
        if (options.contains(A::AddFreshen) && CentralDir().Count() == 0)
            throw EZipArchiver::fromId(kZipIdNoFiles, true);
        const QString folder = QFileInfo(ArchiveName()).absolutePath();
        // The folder is made before it is tested, and tested before CanWrite, which probes by
        // creating a file in it.
        if (WriteOptions().contains(TZAWriteOptsEnum::zwoForceDest))
            ForceDirectory(folder);
        if (!fileSystem().status(folder).folder)
            throw EZipArchiver::formatted(kIdDestinationMissing, {folder});
        if (!CanWrite(ArchiveName()))
            throw EZipArchiver::formatted(kIdCannotWrite, {ArchiveName()});
    } catch (const EZipArchiver& e) {
        ReportException(e);
        return;
    }
    if (DllLoad() <= 0)
        return;
    end.loaded = true;
    QString target = ArchiveName();
    if (spanning) {
        // A negative answer is a negated message id, turned positive again for the exception.
        const int prepared = PrepareSpannedAdd(target);
        if (prepared < 0)
            throw EZipArchiver::fromId(-prepared, true);
    }
    // Decided before the stub is written, because afterwards the file exists. The answer is needed
    // again after the run to know whether the program may be removed.
    const bool newProgram =
        !spanning &&
        QFileInfo(ArchiveName()).suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) ==
            0 &&
        !fileSystem().status(ArchiveName()).exists;
    if (newProgram) {
        const int written = WriteEmptySfx(ArchiveName());
        if (written != 0) {
            // A stub that failed part way is removed, as no file had this name before.
            fileSystem().remove(ArchiveName());
            throw EZipArchiver::formatted(kIdSfxFailed, {qint64{written}});
        }
    }
    SetSuccessCnt(runAdd(target, spanning));
    // A stub written for a run that added nothing would leave a program without an archive
    // where no file was before.
    if (newProgram && SuccessCnt() <= 0)
        fileSystem().remove(ArchiveName());
    // The engine replaced the archive: the directory read before is no longer its own.
    if (SuccessCnt() > 0)
        List();
}

// Returns the engine's count, or 0 after an exception, which is reported here and goes no further.
// ExecAdd can therefore still remove an unused stub after a failed run.
int TZADLLOpr::runAdd(const QString& target, bool spanning) {
    const bool hadEntries = CentralDir().Count() > 0;
    // The scratch archive of a spanned add goes however the run ends.
    const ScratchFile scratch(spanning ? target : QString());
    // A cancel left from before this run would otherwise end it at once.
    SetCancel(0);
    int count = 0;
    try {
        abi::CommandBlock block = BuildAddCommand(target);
        eventErrText_.clear();
        count = DllExec(block);
        if (spanning) {
            // The set is written only from an engine run that did not fail; a negative count skips
            // the writer and is returned as it is.
            const int written = count >= 0 ? WriteSpannedFromTemp(target, hadEntries) : 0;
            // The set's writer reported its failure: the old set is all there is.
            if (written < 0)
                count = 0;
        }
    } catch (const EZipArchiver& e) {
        ReportRunError(e);
        return 0;
    } catch (...) {
        ReportId(kIdFatalDll, true);
        return 0;
    }
    return count;
}

void TZADLLOpr::Add() {
    // A plain add serves no caller stream. AddStreamToFile calls ExecAdd directly, since passing
    // through here would drop the stream it has just set.
    currentStream_ = nullptr;
    ExecAdd();
}

void TZADLLOpr::AddStreamToFile(const QString& entry, quint32 dosDate, quint32 attributes) {
    const QString name = StreamEntryName(entry);
    if (name.isEmpty())
        return;
    if (ZipStream().size() == 0) {
        ReportId(kZipIdNoFiles, true);
        return;
    }
    // The prefix names caller stream 0, so "0:a.txt" stores that stream as a.txt. Specs set
    // earlier are replaced.
    IncludeSpecs() = QStringList{QStringLiteral("0:") + name};
    // A date of 0 stands for the current time; a failed conversion is clamped back to 0.
    if (dosDate == 0)
        dosDate = static_cast<quint32>(std::max(DateTimeToDos(platform::currentClock().now()), 0));
    SetSuccessCnt(0);
    // Must stay alive until ExecAdd returns, as the engine reads the stream during that call.
    const StreamEntry served(*this, dosDate, attributes);
    ExecAdd();
}

}  // namespace zip
