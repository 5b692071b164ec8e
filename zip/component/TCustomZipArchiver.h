#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/system/ScreenCursor.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/TZACore.h"
#include "zip/core/TZAPipes.h"
#include "zip/core/ZipCoreOwner.h"
#include "zip/text/ZipFormat.h"

namespace zip {

class TZACenDir;
class TZADirEntry;

// The zip archive component: settings and events here, the work in its operation object. Every
// public operation runs through one frame that refuses re-entry and turns every failure into an
// error code.
class TCustomZipArchiver : public QObject, private ZipCoreOwner {
public:
    explicit TCustomZipArchiver(QObject* parent = nullptr);
    ~TCustomZipArchiver() override;

    // Called by the most-derived constructor, whose operation object a base cannot make.
    void AfterConstruction();
    void loaded();

    // The frame.
    bool IsActive() const { return activeState_ != 0; }
    bool Busy() const { return busyCount_ != 0; }
    int GetErrCode() const;
    static int TheErrorCode(int code) { return code & 0x3FFFFFF; }
    QString GetErrMessage() const;
    void SetErrCode(int code);
    QString ErrMessage() const { return GetErrMessage(); }
    int ErrCode() const { return GetErrCode(); }

    // The application's road.
    void SetZipFileName(const QString& name);
    const QString& ZipFileName() const { return zipFileName_; }
    void SetPassword(const QString& password);
    const QString& Password() const { return password_; }
    QBuffer* ExtractFileToStream(const QString& name);
    QBuffer* GetZipStream() { return &opr_->ZipStream(); }
    QBuffer* ZipStream() { return GetZipStream(); }

    int Clear();
    // The entries the last operation processed.
    int SuccessCnt() const { return opr_->SuccessCnt(); }
    // Reads the archive's directory again; the error code.
    int List();

    // Changing the archive without the engine: each rebuilds it beside the old one and renames
    // the copy into place, then reads the directory again. The error code.
    int Delete();
    int Rename(const std::vector<TZARenameRec>& items, quint32 dateTime = 0,
               TZARenameOpts options = TZARenameOpts::zroAll);
    // The error code when there is one, else the worker's result.
    int ChangeFileDetails(const TZAChangeFunction& function, void* userData);
    // The function's last answer; 0 when the operation was refused or did not run through.
    int ForEach(const TZAForEachFunction& function, void* userData);
    // Merges the entries `source` selects through its FSpecArgs and FSpecArgsExcl into this
    // archive; the source's lists then name the entries copied and those kept.
    int AddZippedFiles(TCustomZipArchiver* source, TZAMergeOpts options);
    int CopyZippedFiles(TCustomZipArchiver* destination, bool deleteFromSource,
                        TZAMergeOpts options);
    // The merge for an operation object already running in its own component's frame.
    int AddZippedFilesFrom(TZACore& source, TZAMergeOpts options);
    // Joins a multi-part set into one archive; an output without a file name receives a new
    // temporary name. 0, an error code, or the worker's negative result.
    int ReadSpan(const QString& input, QString& output);
    // Writes an archive as a multi-part set under the span settings.
    int WriteSpan(const QString& input, const QString& output);
    // Copies a file through a temporary one beside the destination, which a failure leaves as
    // it was: 0, an error code, or the worker's -1..-9.
    int Copy_File(const QString& source, const QString& destination);
    // The archive without its self-extracting program, under the ".zip" name, which becomes
    // the component's archive. The error code, or the worker's negative result.
    int ConvertToZIP();
    // The archive behind the stub SFXPath names, with the SFX settings, under its ".exe" name,
    // which becomes the component's archive. The error code, or the worker's negative result.
    int ConvertToSFX();
    // The archive as a multi-part set (MaxVolumeSize) with its program in `destination`
    // beside the parts; an archive that fits one part becomes a plain program there.
    int ConvertToSpanSFX(const QString& destination);
    // The error code, else the kind of self-extracting program the file is (0 for none).
    int IsZipSFX(const QString& name);

    // The directory as read at opening; nothing while inactive.
    int Count() const;
    std::shared_ptr<const TZADirEntry> DirEntry(int index) const;
    int DirOnlyCnt() const;
    bool IsSpanned() const;
    quint32 SFXOffset() const;
    qint64 ZipEOC() const;
    qint64 ZipSOC() const;
    qint64 ZipFileSize() const;
    // From `index` + 1 (a negative index from 0), the first entry whose name matches `spec`;
    // `index` becomes its index, or -1 with none.
    std::shared_ptr<const TZADirEntry> Find(const QString& spec, int& index) const;
    int IndexOf(const QString& spec) const;

    bool Active() const { return activeState_ != 0; }
    void SetActive(bool active);
    bool Cancel() const { return opr_->Cancel() != 0; }
    void SetCancel(bool cancel);
    const QString& ZipComment() const { return zipComment_; }
    void SetZipComment(const QString& comment);
    QString Language() const;
    void SetLanguage(const QString& language);
    // Whether the engine is loaded for this component now, not what was last asked for.
    bool Dll_Load() const { return opr_->DllLoaded(); }
    void SetDll_Load(bool load);
    QStringList FSpecArgs() const { return settings_.fSpecArgs; }
    void SetFSpecArgs(const QStringList& specs) { settings_.fSpecArgs = specs; }
    TZASpecList FSpecArgsExcl() const { return settings_.fSpecArgsExcl; }
    void SetFSpecArgsExcl(const TZASpecList& specs) { settings_.fSpecArgsExcl = specs; }
    const QString& RootDir() const { return rootDir_; }
    void SetRootDir(const QString& folder) { rootDir_ = folder; }
    quintptr WindowHandle() const { return settings_.windowHandle; }
    void SetWindowHandle(quintptr handle) { settings_.windowHandle = handle; }
    bool OffMainThread() const { return settings_.offMainThread; }
    void SetOffMainThread(bool off) { settings_.offMainThread = off; }
    bool Trace() const { return settings_.trace; }
    void SetTrace(bool trace) { settings_.trace = trace; }
    bool Verbose() const { return settings_.verbose; }
    void SetVerbose(bool verbose) { settings_.verbose = verbose; }
    bool Unattended() const { return settings_.unattended; }
    void SetUnattended(bool unattended) { settings_.unattended = unattended; }
    const QString& TempDir() const { return settings_.tempDir; }
    void SetTempDir(const QString& folder) { settings_.tempDir = folder; }
    bool NoReadAux() const { return noReadAux_ || auxChanged_; }
    // A value other than what reads clears the mark left by a changed stored setting.
    void SetNoReadAux(bool value);

    int PasswordReqCount() const { return passwordReqCount_; }
    void SetPasswordReqCount(int count);
    int AddCompLevel() const { return addCompLevel_; }
    void SetAddCompLevel(int level) { addCompLevel_ = level; }
    TZAAddStoreExts AddStoreSuffixes() const { return addStoreSuffixes_; }
    void SetAddStoreSuffixes(TZAAddStoreExts suffixes) { addStoreSuffixes_ = suffixes; }
    const QString& ExtAddStoreSuffixes() const { return extAddStoreSuffixes_; }
    void SetExtAddStoreSuffixes(const QString& suffixes) { extAddStoreSuffixes_ = suffixes; }
    // A null date stands for the zero date: no limit.
    const QDateTime& AddFrom() const { return addFrom_; }
    void SetAddFrom(const QDateTime& from) { addFrom_ = from; }
    TZAAddOpts AddOptions() const { return settings_.addOptions; }
    void SetAddOptions(TZAAddOpts options) { settings_.addOptions = options; }
    const QString& ExtrBaseDir() const { return extrBaseDir_; }
    void SetExtrBaseDir(const QString& folder) { extrBaseDir_ = folder; }
    TZAExtrOpts ExtrOptions() const { return extrOptions_; }
    void SetExtrOptions(TZAExtrOpts options) { extrOptions_ = options; }
    TZADeleteOpts HowToDelete() const { return settings_.howToDelete; }
    void SetHowToDelete(TZADeleteOpts how) { settings_.howToDelete = how; }
    TZASkipAborts NoSkipping() const { return settings_.noSkipping; }
    void SetNoSkipping(TZASkipAborts skips) { settings_.noSkipping = skips; }
    int MinFreeVolumeSize() const { return settings_.minFreeVolumeSize; }
    void SetMinFreeVolumeSize(int size) { settings_.minFreeVolumeSize = size; }
    bool ConfirmErase() const { return settings_.confirmErase; }
    void SetConfirmErase(bool confirm) { settings_.confirmErase = confirm; }
    quint32 KeepFreeOnAllDisks() const { return settings_.keepFreeOnAllDisks; }
    void SetKeepFreeOnAllDisks(quint32 bytes) { settings_.keepFreeOnAllDisks = bytes; }
    quint32 KeepFreeOnDisk1() const { return settings_.keepFreeOnDisk1; }
    void SetKeepFreeOnDisk1(quint32 bytes) { settings_.keepFreeOnDisk1 = bytes; }
    qint64 MaxVolumeSize() const { return settings_.maxVolumeSize; }
    void SetMaxVolumeSize(qint64 bytes) { settings_.maxVolumeSize = bytes; }
    int MaxVolumeSizeKb() const { return settings_.maxVolumeSizeKb; }
    void SetMaxVolumeSizeKb(int kilobytes) { settings_.maxVolumeSizeKb = kilobytes; }

    // The self-extracting stub's settings: a change (but of the stub's path) means the archive's
    // stored ones are no longer to be taken over.
    TZAOvrOpts SFXOverWriteMode() const { return sfxOverWriteMode_; }
    void SetSFXOverWriteMode(TZAOvrOpts mode);
    const QString& SFXCaption() const { return sfxCaption_; }
    void SetSFXCaption(const QString& caption) { setAuxText(sfxCaption_, caption); }
    const QString& SFXCommandLine() const { return sfxCommandLine_; }
    void SetSFXCommandLine(const QString& line) { setAuxText(sfxCommandLine_, line); }
    const QString& SFXDefaultDir() const { return sfxDefaultDir_; }
    void SetSFXDefaultDir(const QString& folder) { setAuxText(sfxDefaultDir_, folder); }
    const QString& SFXMessage() const { return sfxMessage_; }
    void SetSFXMessage(const QString& message) { setAuxText(sfxMessage_, message); }
    const QString& SFXRegFailPath() const { return sfxRegFailPath_; }
    void SetSFXRegFailPath(const QString& path) { setAuxText(sfxRegFailPath_, path); }
    const QString& SFXPath() const { return sfxPath_; }
    void SetSFXPath(const QString& path) { sfxPath_ = path; }
    // The icon file's bytes; empty: none.
    const QByteArray& SFXIcon() const { return sfxIcon_; }
    void SetSFXIcon(const QByteArray& icon);
    TSFXOpts SFXOptions() const { return sfxOptions_; }
    void SetSFXOptions(TSFXOpts options);
    TZASpanOpts SpanOptions() const { return settings_.spanOptions; }
    void SetSpanOptions(TZASpanOpts options);
    TZAWriteOpts WriteOptions() const { return settings_.writeOptions; }
    void SetWriteOptions(TZAWriteOpts options);
    int Encoding_CP() const { return settings_.encodingCodePage; }
    void SetEncoding_CP(int codePage);
    TZAEncodingOpts Encoding() const { return settings_.encoding; }
    void SetEncoding(TZAEncodingOpts encoding);
    TZAEncodingOpts EncodeAs() const { return settings_.encodeAs; }
    void SetEncodeAs(TZAEncodingOpts encoding);
    bool UseDirOnlyEntries() const { return settings_.useDirOnlyEntries; }
    void SetUseDirOnlyEntries(bool use);
    const QString& DLLDirectory() const { return dllDirectory_; }
    void SetDLLDirectory(const QString& folder) { dllDirectory_ = folder; }
    QString Version() const { return QStringLiteral("1.9.0084"); }
    void SetVersion(const QString&) {}
    int Build() const { return 1900084; }
    qint64 TotalSizeToProcess() const { return opr_->TotalSize(); }

    static QString AppendSlash(const QString& path);
    QString MakeTempFileName(const QString& prefix, const QString& extension) const {
        return opr_->TempFileName(prefix, extension);
    }
    TZAPipeList& Pipes() { return pipes_; }

    // Outside any frame: usable from a handler while an operation runs.
    static QString GetLanguageInfo(int index, int info);
    static QString ZipLoadStr(int id);
    void ShowZipMessage(int id, const QString& extra);
    void ShowZipFmtMessage(int id, std::initializer_list<ZipArg> args);
    void ShowExceptionError(const EZipArchiver& error);

    ZipCoreEvents events;
    std::function<void(TCustomZipArchiver*, TZAStates, bool& noCursor)> OnStateChange;

protected:
    virtual std::unique_ptr<TZACore> createOperationObject() = 0;
    // The frame, with the engine, for an operation of a descendant's operation object; the
    // error code.
    int engineFrame(const std::function<void()>& worker);
    // The frame for an operation that fills the memory stream: the stream when exactly one
    // entry was made; otherwise none, and the stream is emptied unless the call was refused
    // (the stream then belongs to the operation that runs).
    QBuffer* streamFrame(const std::function<void()>& worker);
    // A read of the engine's state: in a frame of its own when no operation runs, directly
    // inside the one that does.
    void engineRead(const std::function<void()>& read);
    // What the operation object is made over.
    ZipCoreOwner* coreOwner() { return this; }

private:
    // What an operation takes before its worker runs: everything, the settings without the
    // engine, or nothing.
    enum class Snapshot { engine, settings, none };
    struct FrameEnd {
        bool alive = true;  // false: the component went inside the frame
        int code = 0;       // the error code the frame ended with
    };
    // Runs `worker` in a frame already permitted; a worker that answers whether it did its
    // work ends the frame as it answers.
    template <class Worker>
    FrameEnd inFrame(Snapshot snapshot, Worker worker);
    // The whole frame of an operation whose result is its error code.
    template <class Worker>
    int codeOfFrame(Snapshot snapshot, Worker worker);

    // The destructor's first step: stops the operation and frees its object while the component
    // that object refers to is still whole.
    void BeforeDestruction();
    TCustomZipArchiver* component() override { return this; }
    const ZipCoreSettings& coreSettings() const override { return settings_; }
    const ZipCoreEvents& coreEvents() const override { return events; }

    // False also when the busy notice destroyed the component: then touch nothing of it.
    bool Permitted();
    bool Stopped();
    // Active and idle; a refusal for a running operation marks the re-entry.
    bool CanStart();
    void ReEntered();
    void Start();
    void StartNoDll();
    FrameEnd Done(bool good);
    FrameEnd DoneBad(std::exception_ptr error);
    static int failureCode(std::exception_ptr error);
    void DoDelays();
    // False when the handler destroyed the component.
    bool StateChanged(TZAStates state);
    void StartWaitCursor();
    void StopWaitCursor();
    void AuxWasChanged();
    void setAuxText(QString& field, const QString& value);
    // A change of a setting the snapshot takes: a frame of its own, with nothing else done.
    void settingFrame();
    const TZACenDir* directory() const;

    std::unique_ptr<TZACore> opr_;
    // Where a frame running while the component goes takes over the operation object.
    std::unique_ptr<TZACore>* handOver_ = nullptr;
    ZipCoreSettings settings_;
    TZAPipeListImp pipes_;
    int busyCount_ = 0;
    int activeState_ = 0;
    int waitCursorCount_ = 0;
    platform::CursorShape savedCursor_ = platform::CursorShape::Default;
    int delays_ = 0;
    bool reEntry_ = false;
    bool auxChanged_ = false;
    bool noReadAux_ = false;
    bool dllLoad_ = false;
    QString zipFileName_;
    QString zipComment_;
    QString password_;
    QString language_;
    QString dllDirectory_;
    QString rootDir_;
    QString extAddStoreSuffixes_;
    QString extrBaseDir_;
    QDateTime addFrom_;
    TZAExtrOpts extrOptions_;
    QString sfxCaption_;
    QString sfxCommandLine_;
    QString sfxDefaultDir_;
    QString sfxMessage_;
    QString sfxRegFailPath_;
    QString sfxPath_;
    QByteArray sfxIcon_;
    TSFXOpts sfxOptions_;
    int passwordReqCount_ = 1;
    int addCompLevel_ = 9;
    TZAAddStoreExts addStoreSuffixes_ =
        TZAAddStoreExts::fromBits(((1u << kAddStoreSuffixCount) - 1) &
                                  ~(1u << static_cast<unsigned>(TZAAddStoreSuffix::assEXT)));
    TZAOvrOpts sfxOverWriteMode_ = TZAOvrOpts::ovrConfirm;
};

}  // namespace zip
