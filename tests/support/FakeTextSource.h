#pragma once

#include <QString>

#include "device/modules/TextSource.h"

namespace testing_support {

// Stands in for the translator: text n reads "T<n>", cut to maxLen as the translator cuts.
class FakeTextSource final : public TextSource {
public:
    QString GetString(qint32 number, qint32 maxLen) override;
    QString DllName() const override { return dllName_; }
    void setDllName(const QString& name) { dllName_ = name; }

private:
    QString dllName_;
};

}  // namespace testing_support
