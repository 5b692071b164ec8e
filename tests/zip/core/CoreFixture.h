#pragma once

#include <QStringList>

#include "zip/core/TZACore.h"

namespace testing_support {

// An operation core over settings and events the test fills in.
class CoreOwner final : public zip::ZipCoreOwner {
public:
    zip::TCustomZipArchiver* component() override { return nullptr; }
    const zip::ZipCoreSettings& coreSettings() const override { return settings; }
    const zip::ZipCoreEvents& coreEvents() const override { return events; }

    zip::ZipCoreSettings settings;
    zip::ZipCoreEvents events;
};

class TestCore final : public zip::TZACore {
public:
    explicit TestCore(zip::ZipCoreOwner& owner) : TZACore(owner) {}
    void EncodingChanged(zip::TZAEncodingOpts) override { ++encodingChanges; }
    void CodePageChanged(int) override { ++codePageChanges; }

    int encodingChanges = 0;
    int codePageChanges = 0;
};

}  // namespace testing_support
