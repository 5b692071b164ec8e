#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <set>
#include <vector>

#include "zip/Worker.h"
#include "zip/core/ZipEnums.h"
#include "zip/engine/ZipEngineAbi.h"

namespace zip {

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
    void WriteComment(const QByteArray&) override {}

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

    // Password dialogs: the password and the button that closed the dialog.
    QString GetAddPassword(TMsgDlgBtn& button);
    QString GetExtrPassword(TMsgDlgBtn& button);
    QString GetPassword(const QString& title, const QString& prompt, TMsgDlgButtons buttons,
                        TMsgDlgBtn& button);

    // The callbacks, entered from the engine through the C trampolines.
    std::int32_t StatusCallback(engine::abi::StatusRecord& record);
    std::int32_t StreamCallback(engine::abi::StreamRecord& record);

    static int ErrMap(int code);

private:
    void ExecExtract();
    void PipeSpecs();
    engine::abi::CommandBlock BuildExtractCommand(const QString& archive);
    std::int32_t DllExec(engine::abi::CommandBlock& block);
    void CheckExecResult(std::int32_t result);

    std::int32_t dispatch(engine::abi::StatusRecord& record);
    std::int32_t onPassword(engine::abi::StatusRecord& record, const QString& text);
    std::int32_t onArgument(engine::abi::StatusRecord& record);
    std::int32_t onFileComment(engine::abi::StatusRecord& record, const QString& text,
                               const QString& second);
    std::int32_t onFileExtra(engine::abi::StatusRecord& record, const QString& text);
    QString textOf(const engine::abi::StatusRecord& record, const void* text) const;
    void replyWide(engine::abi::StatusRecord& record, const QString& text);
    void replyBytes(engine::abi::StatusRecord& record, const QByteArray& bytes, bool text);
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
    std::set<QIODevice*> handedOut_;
    std::vector<char> reply_;
    int engineErrCode_ = 0;
    QString eventErrText_;
    bool stopping_ = false;
};

}  // namespace zip
