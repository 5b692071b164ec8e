#pragma once

#include <QStringList>
#include <utility>

#include "zip/TCustomZipArchiver.h"
#include "zip/Worker.h"

namespace testing_support {

// The archive worker with the engine's members answered by the test.
class TopWorker final : public zip::TZAWorker {
public:
    using TZAWorker::ChangeZipName;
    using TZAWorker::TZAWorker;

    void WriteComment(const QByteArray&) override {}
    void ExtractFileToStream(const QString&) override {}
    void SetDllDirectory(const QString&) override {}
    void SetDllLoaded(bool) override {}
    bool DllLoaded() const override { return false; }
    void SetPassword(const QString&) override {}
    void SetPasswordReqCount(int) override {}
    void Kill() override {}
};

// The component over the archive worker, recording its messages and directory updates.
class WorkerArchiver final : public zip::TCustomZipArchiver {
public:
    WorkerArchiver() {
        AfterConstruction();
        SetUnattended(true);
        events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString&) {
            if (code != 0)
                codes << code;
        };
        events.OnDirUpdate = [this](zip::TCustomZipArchiver*) { ++dirUpdates; };
    }
    TopWorker& worker() { return *worker_; }
    int reported(int code) const { return static_cast<int>(codes.count(code)); }

    QList<int> codes;
    int dirUpdates = 0;

protected:
    std::unique_ptr<zip::TZACore> createOperationObject() override {
        auto worker = std::make_unique<TopWorker>(*coreOwner());
        worker_ = worker.get();
        return worker;
    }

private:
    TopWorker* worker_ = nullptr;
};

}  // namespace testing_support
