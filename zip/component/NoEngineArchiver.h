#pragma once

#include <memory>

#include "zip/component/EZipArchiver.h"
#include "zip/component/TCustomZipArchiver.h"
#include "zip/component/TZADLLLoader.h"
#include "zip/component/Worker.h"

namespace zip {

// The operation object for work that needs no engine: opening, listing and writing archives
// from the component's own layers. The engine's members answer that there is none.
class NoEngineWorker : public TZAWorker {
public:
    using TZAWorker::TZAWorker;
    // Answers as the component does when its engine library cannot be loaded.
    void ExtractFileToStream(const QString&) override {
        ReportException(EZipArchiver::formatted(kZipIdFailedToLoad, {DefaultEnginePath()}));
    }
    void SetDllDirectory(const QString&) override {}
    void SetDllLoaded(bool) override {}
    bool DllLoaded() const override { return false; }
    void SetPassword(const QString&) override {}
    void SetPasswordReqCount(int) override {}
    void Kill() override {}
};

// The component over that operation object.
class NoEngineArchiver : public TCustomZipArchiver {
public:
    NoEngineArchiver() { AfterConstruction(); }

protected:
    // Past the frame, for descendants that work on the layers below it.
    NoEngineWorker& worker() { return *worker_; }

    std::unique_ptr<TZACore> createOperationObject() override {
        auto worker = std::make_unique<NoEngineWorker>(*coreOwner());
        worker_ = worker.get();
        return worker;
    }

private:
    NoEngineWorker* worker_ = nullptr;
};

}  // namespace zip
