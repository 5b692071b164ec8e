#pragma once

#include <QStringList>

#include "tests/zip/core/CoreFixture.h"
#include "zip/archive/EndOfCentral.h"
#include "zip/archive/HeaderRecord.h"

namespace testing_support {

// The archive a record belongs to: its file with the end records, the encoding options, the names
// of the other entries and the trace lines.
class RecordOwnerDouble final : public zip::RecordOwner {
public:
    zip::TZAWorkFile& WorkFile() override { return file; }
    zip::TZAEncodingOpts EncodeAs() const override { return encodeAs; }
    zip::TZAEncodingOpts Encoding() const override { return encoding; }
    int Encoding_CP() const override { return codePage; }
    zip::TZAAddOpts AddOptions() const override { return addOptions; }
    void Trace(const QString& text) override { traces << text; }
    bool FindOther(const QString& name, const zip::TZAIRec*) override {
        return otherNames.contains(name, Qt::CaseInsensitive);
    }
    qint64 PrefixShift() const override { return 0; }

    CoreOwner coreOwner;
    ScriptedOperation core{coreOwner};
    zip::TZAEOC file{core};
    zip::TZAEncodingOpts encodeAs = zip::TZAEncodingOpts::zeoAuto;
    zip::TZAEncodingOpts encoding = zip::TZAEncodingOpts::zeoAuto;
    int codePage = 0;
    zip::TZAAddOpts addOptions;
    QStringList otherNames;
    QStringList traces;
};

}  // namespace testing_support
