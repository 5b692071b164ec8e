#pragma once

#include <QPointer>
#include <functional>

#include "controls/base/ChildLabel.h"
#include "controls/base/Resizer.h"
#include "controls/entry/values/NumberValueEdit.h"
#include "controls/skin/SkinMembers.h"

namespace controls {

class TValueEditEx;

// Every commit attempt: the typed number, the same in the number's unit, the number's value
// after the attempt and whether the number took it.
using TAfterSetDateEvt =
    std::function<void(TValueEditEx& Sender, double UserValue, double ConvertedToBaseUMValue,
                       double WrittenValue, bool SetResult)>;

// The numeric field bound to one TZulNumber, with its caption label, its run-time mover, an
// optional skin and an optional unit label.
class TValueEditEx : public NumberValueEdit, public SkinMembers {
    Q_OBJECT

public:
    explicit TValueEditEx(QWidget* parent = nullptr);

    TChildLabel* EditLabel() const { return label_; }
    TResizer* Resizer() const { return resizer_; }

    TAfterSetDateEvt OnAfterSetData;

protected:
    void afterSetData(double userValue, double convertedValue, bool result) override;

    void BoundsChanged(const QRect& before) override;
    void EnabledChanged(bool enabled) override;

private:
    QPointer<TChildLabel> label_;
    QPointer<TResizer> resizer_;
};

}  // namespace controls
