/*
 * Lets a test drive the component through a ScriptedOperation, which the factory override creates,
 * remembers and hands to the base as owner.
 */
#pragma once

#include "tests/zip/core/CoreFixture.h"
#include "zip/component/TCustomZipArchiver.h"

namespace testing_support {

// The component over a scripted operation object.
class ScriptedZipArchiver final : public zip::TCustomZipArchiver {
public:
    // Called from the body because only here do virtual calls reach the override and operation_
    // already holds its initial nullptr.
    ScriptedZipArchiver() { AfterConstruction(); }
    ScriptedOperation& operation() { return *operation_; }

protected:
    std::unique_ptr<zip::TZACore> createOperationObject() override {
        auto operation = std::make_unique<ScriptedOperation>(*coreOwner());
        operation_ = operation.get();
        return operation;
    }

private:
    // Not owning; it dangles once the component is gone.
    ScriptedOperation* operation_ = nullptr;
};

}  // namespace testing_support
