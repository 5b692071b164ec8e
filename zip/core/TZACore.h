#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <initializer_list>
#include <optional>
#include <vector>

#include "zip/component/EZipArchiver.h"
#include "zip/core/SpecList.h"
#include "zip/core/TProgDetails.h"
#include "zip/core/ZipCoreOwner.h"
#include "zip/core/ZipEnums.h"
#include "zip/operations/OperationTypes.h"
#include "zip/text/ZipDialog.h"
#include "zip/text/ZipFormat.h"

namespace zip {

inline constexpr int kZipIdUserCanceled = 11007;
inline constexpr int kZipErrorContext = 0x122710;

// The base of the operation object: the settings taken at an operation's start, and the one way
// every worker reports, cancels, shows dialogs and keeps temporary files.
class TZACore {
public:
    explicit TZACore(ZipCoreOwner& owner);
    virtual ~TZACore();
    TZACore(const TZACore&) = delete;
    TZACore& operator=(const TZACore&) = delete;

    virtual void EncodingChanged(TZAEncodingOpts encoding) = 0;
    virtual void CodePageChanged(int codePage) = 0;
    // Descendants take their own part first, then call this.
    virtual void StartUp();
    virtual void Finish(bool good);
    virtual void Abort() { cancel_ = kZipIdUserCanceled; }

    // Members of the higher layers the facade calls.
    virtual void ChangeZipName(const QString& name) = 0;
    virtual QString ArchiveName() const = 0;
    virtual QByteArray ArchiveComment() const = 0;
    virtual void WriteComment(const QByteArray& comment) = 0;
    // Takes over the archive's stored settings; true when it did.
    virtual bool ReadAux() = 0;
    virtual void TakeAuxFlags(bool noReadAux, bool auxChanged) = 0;
    virtual int SuccessCnt() const = 0;
    // Forgets the archive, its password and the working options.
    virtual void Clear() = 0;
    virtual void ExtractFileToStream(const QString& name) = 0;
    virtual void SetDllDirectory(const QString& folder) = 0;
    virtual void SetDllLoaded(bool load) = 0;
    virtual bool DllLoaded() const = 0;
    virtual void SetPassword(const QString& password) = 0;
    virtual void SetPasswordReqCount(int count) = 0;
    // Stops a running engine; the operation sees the cancel code.
    virtual void Kill() = 0;
    // The operations that change an archive without the engine; failures raise, the two taking
    // a caller's function answer its result.
    virtual void Delete() = 0;
    virtual int ForEach(const TZAForEachFunction& function, void* userData) = 0;
    virtual int ChangeFileDetails(const TZAChangeFunction& function, void* userData) = 0;
    virtual void Rename(const std::vector<TZARenameRec>& items, quint32 dateTime,
                        TZARenameOpts options) = 0;
    virtual void AddZippedFiles(TZACore& source, TZAMergeOpts options) = 0;
    virtual void CopyZippedFiles(TCustomZipArchiver* destination, bool deleteFromSource,
                                 TZAMergeOpts options) = 0;
    // Whole-archive copies between one file and a multi-part set: 0, or a negative message id
    // or -7 (an error reported), -8 (no memory), -9 (another failure). `output` without a file
    // name receives the name of a new temporary file.
    virtual int ReadSpan(const QString& input, QString& output) = 0;
    virtual int DoWriteSpan(const QString& input, const QString& output, bool detached) = 0;
    // A plain file copy that keeps the source's date: 0, -1 the destination cannot be written,
    // -2 the copy failed, -3 the source cannot be read, -4 the date was not set (the copy
    // stays), -9 the sizes differ.
    virtual int CopyFile(const QString& source, const QString& destination) = 0;
    // The archive as a plain one without a program in front: 0 or a negative message id.
    virtual int DoConvertToZIP() = 0;
    // The archive as a self-extracting program: `destination`, else its ".exe" name.
    virtual int DoConvertToSFX(const QString& destination) = 0;
    // The archive as a multi-part set with its program in a file of its own, `destination`.
    virtual int DoConvertToSpanSFX(const QString& destination) = 0;
    // The kind of self-extracting program the file is, 0 for none.
    virtual int IsSFXArchive(const QString& name) = 0;

    // What a single-entry extraction writes; callers read it, never free it.
    QBuffer& ZipStream() { return zipStream_; }
    void EmptyZipStream();
    // The owner goes while an operation still runs: from now on nothing reaches it.
    void Detach();

    // Reports.
    bool Report(int code, const QString& text);
    bool ReportToHandler(int code, const QString& text);
    void ReportError(const QString& text, int code, bool show);
    void ReportId(int id, bool show);
    void ReportIdText(int id, const QString& extra);
    void ReportFmtError(int id, bool show, std::initializer_list<ZipArg> args);
    void ReportException(const std::exception& e);
    void ReportInfo(int id, std::initializer_list<ZipArg> args);
    void TraceMessage(const QString& text);
    // The error to raise for `id`: with the text an error report withheld for it, placeholders
    // filled, else the id's own text.
    EZipArchiver Failure(int id) const;
    // While it lives, an error report only records its code and text: the failure is raised
    // afterwards, and the frame's one report of it is the only one callers see.
    class WithheldReports {
    public:
        explicit WithheldReports(TZACore& core) : core_(core) { ++core_.withheldReports_; }
        ~WithheldReports() { --core_.withheldReports_; }
        WithheldReports(const WithheldReports&) = delete;
        WithheldReports& operator=(const WithheldReports&) = delete;

    private:
        TZACore& core_;
    };
    bool ReportSkipped(const QString& name, int errorCode, int skipType);
    void Progress(int kind, int id, qint64 size, const QString& text);

    // Texts.
    static QString LoadMessage(int id);
    static QString FormatMessage(int id, std::initializer_list<ZipArg> args);
    QString ErrorMessage() const;

    // Control.
    bool KeepAlive();
    void CheckCancel();
    int Cancel() const { return cancel_; }
    void SetCancel(int code) { cancel_ = code; }
    int ErrCode() const { return errCode_; }
    void SetErrCode(int code) { errCode_ = code; }
    int FirstErrCode() const { return firstErrCode_; }
    void SetFirstErrCode(int code) { firstErrCode_ = code; }
    // The engine's own code of the last run, as its messages and skips gave it.
    int EngineErrCode() const { return engineErrCode_; }
    void SetEngineErrCode(int code) { engineErrCode_ = code; }
    const QString& ErrText() const { return errText_; }
    void ClearError();
    // An error another component's operation ended with, taken over as this one's.
    void TakeError(int code, const QString& text) {
        errCode_ = code;
        errText_ = text;
    }
    void Reset();
    // For members called outside any frame: the component's Unattended and verbosity as they are
    // now stand in for the snapshot's until this goes, which puts a running operation's back.
    class CurrentSettings {
    public:
        explicit CurrentSettings(TZACore& core);
        ~CurrentSettings();
        CurrentSettings(const CurrentSettings&) = delete;
        CurrentSettings& operator=(const CurrentSettings&) = delete;

    private:
        TZACore& core_;
        bool unattended_;
        int verbosity_;
    };
    void SetEncoding(TZAEncodingOpts encoding);
    void SetCodePage(int codePage);
    void SetTempDir(const QString& folder);

    // Dialogs.
    int ZipMessageDialog(const QString& title, QString& text, TMsgDlgButtons buttons, int context);
    int MessageDialog(const QString& title, QString text, TMsgDlgButtons buttons, int context);
    void ShowErrorDialog(const QString& text, int context);

    // Asks the OnStatusDisk handler about a part; false when there is none. `action` starts at 0.
    bool AskStatusDisk(int previousDisk, const QString& file, TZAZipDiskStatus status, int& action);
    // "Yes to all" to the questions about files a multi-part write replaces, until the next
    // operation.
    bool YesToAll() const { return yesToAll_; }
    void SetYesToAll(bool yes) { yesToAll_ = yes; }

    // Temporary files.
    void AddTempFile(const QString& name, bool deleteAlways);
    void DeleteTempFiles(bool all);
    QString TempFileName(const QString& prefix, const QString& extension) const;

    // Directory model.
    int NextDirGeneration() { return ++dirGeneration_; }
    void DirUpdated();
    void NewName(int index);
    static bool SpecMatch(const QString& spec, const QString& name);

    // Progress.
    const TProgDetails& Details() const { return details_; }
    qint64 TotalSize() const { return details_.TotalSize(); }
    void SetWritten(qint64 written) { details_.SetWritten(written); }

    // The snapshot.
    TZAAddOpts AddOptions() const { return addOptions_; }
    void SetAddOptions(TZAAddOpts options) { addOptions_ = options; }
    bool ConfirmErase() const { return confirmErase_; }
    int CodePage() const { return codePage_; }
    TZAEncodingOpts Encoding() const { return encoding_; }
    TZAEncodingOpts EncodeAs() const { return encodeAs_; }
    int DeleteMode() const { return deleteMode_; }
    // HowToDelete is htdAllowUndo: a replaced or deleted archive goes to the trash.
    bool DeleteToTrash() const {
        return deleteMode_ == static_cast<int>(TZADeleteOpts::htdAllowUndo);
    }
    bool IncludeDirOnly() const { return includeDirOnly_; }
    quint32 KeepFreeOnAllDisks() const { return keepFreeOnAllDisks_; }
    quint32 KeepFreeOnDisk1() const { return keepFreeOnDisk1_; }
    void SetKeepFreeOnDisk1(quint32 bytes) { keepFreeOnDisk1_ = bytes; }
    qint64 MaxVolumeSize() const { return maxVolumeSize_; }
    int MinFreeVolumeSize() const { return minFreeVolumeSize_; }
    TZASkipAborts NoSkipping() const { return noSkipping_; }
    TZASpanOpts SpanOptions() const { return spanOptions_; }
    void SetSpanOptions(TZASpanOpts options) { spanOptions_ = options; }
    TZAWriteOpts WriteOptions() const { return writeOptions_; }
    void SetWriteOptions(TZAWriteOpts options) { writeOptions_ = options; }
    bool Unattended() const { return unattended_; }
    void SetUnattended(bool unattended) { unattended_ = unattended; }
    int Verbosity() const { return verbosity_; }
    bool Active() const { return active_; }
    bool NoPumping() const { return noPumping_; }
    bool ShuttingDown() const { return shuttingDown_; }
    void SetShuttingDown(bool shuttingDown) { shuttingDown_ = shuttingDown; }
    quintptr WindowHandle() const { return windowHandle_; }
    const QString& TempDir() const { return tempDir_; }
    TZASpecList& IncludeSpecs() { return includeSpecs_; }
    TZASpecList& ExcludeSpecs() { return excludeSpecs_; }
    bool NewerSystem() const { return true; }

protected:
    TCustomZipArchiver* component() { return owner_->component(); }
    // The component's settings as they are now, before the snapshot takes them.
    const ZipCoreSettings& settings() const { return owner_->coreSettings(); }
    const ZipCoreEvents& events() const { return owner_->coreEvents(); }

private:
    struct TempFile {
        QString name;
        bool deleteAlways;
    };

    void pumpIfDue();

    ZipCoreOwner* owner_;
    QByteArray zipBytes_;
    QBuffer zipStream_;
    int cancel_ = 0;
    int dirGeneration_ = 0;
    bool confirmErase_ = true;
    TZAEncodingOpts encodeAs_ = TZAEncodingOpts::zeoAuto;
    int codePage_ = 0;
    int errCode_ = -1;
    std::vector<TempFile> tempFiles_;
    int deleteMode_ = 1;
    bool includeDirOnly_ = true;
    quint32 keepFreeOnAllDisks_ = 0;
    quint32 keepFreeOnDisk1_ = 0;
    qint64 maxVolumeSize_ = 0;
    int minFreeVolumeSize_ = 65536;
    TZASkipAborts noSkipping_;
    TZASpanOpts spanOptions_;
    TZAAddOpts addOptions_;
    TZASpecList includeSpecs_;
    TZASpecList excludeSpecs_;
    bool unattended_ = true;
    TZAWriteOpts writeOptions_;
    bool active_ = false;
    TZAEncodingOpts encoding_ = TZAEncodingOpts::zeoAuto;
    QString errText_;
    int firstErrCode_ = 0;
    int engineErrCode_ = 0;
    quintptr windowHandle_ = 0;
    bool shuttingDown_ = false;
    bool yesToAll_ = false;
    int withheldReports_ = 0;
    bool noPumping_ = false;
    TProgDetails details_;
    QString tempDir_;
    int verbosity_ = 0;
    std::optional<qint64> lastPump_;
};

}  // namespace zip
