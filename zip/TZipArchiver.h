#pragma once

#include <memory>

#include "zip/TCustomZipArchiver.h"
#include "zip/TZADLLOpr.h"

namespace zip {

// The zip component with its engine: extraction runs through the engine library the loader
// finds for it.
class TZipArchiver : public TCustomZipArchiver {
public:
    TZipArchiver() { AfterConstruction(); }
    TZADLLOpr& worker() { return *worker_; }

protected:
    std::unique_ptr<TZACore> createOperationObject() override {
        auto worker = std::make_unique<TZADLLOpr>(*coreOwner());
        worker_ = worker.get();
        return worker;
    }

private:
    TZADLLOpr* worker_ = nullptr;
};

}  // namespace zip
