#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <set>

#include "zip/component/TZECallback.h"
#include "zip/component/Worker.h"
#include "zip/core/ZipEnums.h"
#include "zip/engine/ZipEngineAbi.h"

namespace zip {

class EZipArchiver;

inline constexpr int kZipIdNoFiles = 10301;
inline constexpr int kZipIdUnattendedPassword = 10302;
inline constexpr int kZipIdUnattendedExtract = 10502;

// The layer of the operation object that runs the engine library: it builds each run's command
// block, hands it to the engine through the loader and answers the engine's callbacks.
class TZADLLOpr : public TZAWorker {
public:
    explicit TZADLLOpr(ZipCoreOwner& owner);
    ~TZADLLOpr() override;

    void StartUp() override;
    void Finish(bool good) override;
    void Clear() override;
    void Kill() override;

    void ExtractFileToStream(const QString& name) override;
    void Extract();

    // Adding: the files the working include list selects, or the memory stream as one entry.
    void Add();
    void AddStreamToFile(const QString& name, quint32 dosDate, quint32 attributes);
    // The memory stream receives `stream` compressed behind a 6-byte header, and back.
    void AddStreamToStream(QIODevice* stream);
    void ExtractStreamToStream(QIODevice* stream);
    // One stream compressed or expanded from its current position; a negative length reads to
    // its end. The method and CRC are answered in place.
    void Deflate(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                 quint32& crc);
    void Undeflate(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                   quint32& crc);

    // The suffixes the engine stores rather than compresses, as ".ext:" items.
    QString StoreSuffixList(TZAAddStoreExts set) const;
    void ParseExtSuffixes(const QString& text);
    TZAAddStoreExts StoreSuffixes() const { return storeSuffixes_; }

    void SetDllDirectory(const QString& folder) override { engineDirectory_ = folder; }
    const QString& EngineDirectory() const { return engineDirectory_; }
    void SetDllLoaded(bool load) override;
    bool DllLoaded() const override;
    void SetPassword(const QString& password) override { password_ = password; }
    void SetPasswordReqCount(int count) override { passwordReqCount_ = count; }

    int DllLoad();
    void DllUnload();
    void AbortDll();
    QString DllPath() const;
    int DllPrivVersion() const;
    QString DllVersionText(bool load);

    // Password dialogs: the button that closed the dialog, and the password when it was OK.
    TMsgDlgBtn AskPassword(const QString& title, const QString& prompt, QString& password,
                           TMsgDlgButtons buttons, int context);
    // A new password asked twice, or the extraction password; empty when refused.
    QString GetAddPassword(TMsgDlgBtn& button);
    QString GetExtrPassword(TMsgDlgBtn& button);

    // The callbacks, entered from the engine through the C trampolines.
    std::int32_t StatusCallback(engine::abi::StatusRecord& record);
    std::int32_t StreamCallback(engine::abi::StreamRecord& record);

    static int ErrMap(int code);

protected:
    std::optional<QByteArray> DeflateBlock(const QByteArray& plain, quint32& crc) override;
    std::optional<QByteArray> UndeflateBlock(const QByteArray& packed,
                                             qsizetype plainSize) override;

    // The self-extracting and multi-part work of an add; each answers 0 or a negative message
    // id. The stub written in front of a new ".exe" archive:
    virtual int WriteEmptySfx(const QString& archive);
    // The scratch target a spanned add writes first, holding the set's entries when it has any:
    virtual int PrepareSpannedAdd(QString& target);
    // That target written as the set; `hadEntries` when the set was not empty. A failure is
    // reported here.
    virtual int WriteSpannedFromTemp(const QString& temp, bool hadEntries);

private:
    void ExecExtract();
    void ExecAdd();
    // The entry name of a single-stream run: `entry` without its edge blanks unless an entry
    // has it as its name, else the include list's first line; empty when refused, which is
    // reported.
    QString StreamEntryName(const QString& entry);
    bool isEntryName(const QString& name) const;
    // A failure of the run, with what a callback's handler said appended.
    void ReportRunError(const EZipArchiver& error);
    void PipeSpecs();
    engine::abi::CommandBlock BuildCommand(const QString& archive);
    engine::abi::CommandBlock BuildExtractCommand(const QString& archive);
    engine::abi::CommandBlock BuildAddCommand(const QString& archive);
    class StreamEntry;
    // Caller streams serve one run however it ends: a pipe kept, or a handle still known, would
    // give the next run a stream its owner may have freed since.
    class StreamsEnd {
    public:
        explicit StreamsEnd(TZADLLOpr& opr) : opr_(opr) {}
        ~StreamsEnd();
        StreamsEnd(const StreamsEnd&) = delete;
        StreamsEnd& operator=(const StreamsEnd&) = delete;

    private:
        TZADLLOpr& opr_;
    };
    // The engine's part of an add run; the count.
    int runAdd(const QString& target, bool spanning);
    // The single-stream run common to Deflate and Undeflate.
    void runStream(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                   quint32& crc, bool expand);
    std::int32_t DllExec(engine::abi::CommandBlock& block);
    void CheckExecResult(std::int32_t result);

    std::int32_t dispatch(engine::abi::StatusRecord& record);
    std::int32_t onPassword(engine::abi::StatusRecord& record, const QString& text);
    std::int32_t onArgument(engine::abi::StatusRecord& record);
    std::int32_t onFileComment(engine::abi::StatusRecord& record, const QString& text,
                               const QString& second);
    std::int32_t onFileExtra(engine::abi::StatusRecord& record, const QString& text);
    QIODevice* knownStream(void* handle) const;
    // Asks OnEngineStream about caller stream `number`; whether the handler answered.
    bool askStreamHandler(int operation, int number, TZAStreamRequest& request);

    QString engineDirectory_;
    bool dllLoaded_ = false;
    std::int32_t handle_ = 0;
    QString commandArchive_;
    QString password_;
    int passwordReqCount_ = 1;
    QString extrBaseDir_;
    TZAExtrOpts extrOptions_;
    QIODevice* currentStream_ = nullptr;
    quint32 entryDate_ = 0;
    quint32 entryAttributes_ = 0;
    int addCompLevel_ = 9;
    QDateTime addFrom_;
    TZAAddStoreExts storeSuffixes_;
    QString extraStoreSuffixes_;
    std::set<QIODevice*> handedOut_;
    TZECallback callback_;
    QString eventErrText_;
    bool stopping_ = false;
};

}  // namespace zip
