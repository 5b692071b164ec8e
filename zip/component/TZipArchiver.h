#pragma once

#include <QIODevice>
#include <functional>
#include <memory>

#include "zip/component/TCustomZipArchiver.h"
#include "zip/component/TZADLLOpr.h"

namespace zip {

// The zip component with its engine: extraction, adding and stream compression run through the
// engine library the loader finds for it.
class TZipArchiver : public TCustomZipArchiver {
public:
    TZipArchiver()
        : TZipArchiver(
              [](::zip::ZipCoreOwner& owner) { return std::make_unique<TZADLLOpr>(owner); }) {}
    // Each answers the error code, or the memory stream when one entry was made.
    int Extract() {
        return engineFrame([this] { worker_->Extract(); });
    }
    int Add() {
        return engineFrame([this] { worker_->Add(); });
    }
    int AddStreamToFile(const QString& name, quint32 dosDate, quint32 attributes) {
        return engineFrame([&] { worker_->AddStreamToFile(name, dosDate, attributes); });
    }
    QBuffer* AddStreamToStream(QIODevice* stream) {
        return streamFrame([&] { worker_->AddStreamToStream(stream); });
    }
    QBuffer* ExtractStreamToStream(QIODevice* stream) {
        return streamFrame([&] { worker_->ExtractStreamToStream(stream); });
    }
    int Deflate(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                quint32& crc) {
        return engineFrame([&] { worker_->Deflate(output, input, length, method, crc); });
    }
    int Undeflate(QIODevice* output, QIODevice* input, qint64 length, TZADeflates& method,
                  quint32& crc) {
        return engineFrame([&] { worker_->Undeflate(output, input, length, method, crc); });
    }

    // Asks the running engine to stop; outside any frame, so that a handler of the run can.
    void AbortDll() { worker_->AbortDll(); }

    // The password dialogs, outside any frame and under the component's settings as they are
    // now. The button that closed the dialog, with the password typed when it was OK:
    TMsgDlgBtn GetPassword(const QString& caption, const QString& text, TMsgDlgButtons buttons,
                           QString& password);
    // A new password and its confirmation, or the extraction password; empty when none was
    // given. The button is the last one pressed.
    QString GetAddPassword();
    QString GetAddPassword(TMsgDlgBtn& button);
    QString GetExtrPassword();
    QString GetExtrPassword(TMsgDlgBtn& button);

    // The engine's build as text. FullVersionString, and GetDll_Version1 with `load`, load the
    // engine for the call alone; Dll_Load stays as it was.
    QString FullVersionString();
    QString GetDll_Version1(bool load);
    // The loaded engine: read in a frame of their own, or inside the operation that runs.
    int Dll_Build();
    QString Dll_Path();
    QString Dll_Version();
    // The engine's own code of the last operation; 0 when it gave none.
    int DllErrCode() const { return worker_->EngineErrCode(); }

protected:
    // Past the frame, for descendants that stand in for parts of the engine work.
    TZADLLOpr& worker() { return *worker_; }

    using OperatorFactory = std::function<std::unique_ptr<TZADLLOpr>(::zip::ZipCoreOwner&)>;
    // For components whose operation object stands in for parts of the engine work.
    explicit TZipArchiver(OperatorFactory make) : make_(std::move(make)) { AfterConstruction(); }

    std::unique_ptr<TZACore> createOperationObject() override {
        auto worker = make_(*coreOwner());
        worker_ = worker.get();
        return worker;
    }

private:
    OperatorFactory make_;
    TZADLLOpr* worker_ = nullptr;
};

}  // namespace zip
