#pragma once

#include <QIODevice>
#include <functional>
#include <memory>

#include "zip/TCustomZipArchiver.h"
#include "zip/TZADLLOpr.h"

namespace zip {

// The zip component with its engine: extraction, adding and stream compression run through the
// engine library the loader finds for it.
class TZipArchiver : public TCustomZipArchiver {
public:
    TZipArchiver()
        : TZipArchiver(
              [](::zip::ZipCoreOwner& owner) { return std::make_unique<TZADLLOpr>(owner); }) {}
    TZADLLOpr& worker() { return *worker_; }

    // Each answers the error code, or the memory stream when one entry was made.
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

protected:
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
