#pragma once

#include <QString>
#include <optional>

#include "device/modules/serial/LiveValueWindow.h"

namespace testing_support {

// Stands in for the live-value window: keeps the last value written to each control; a control
// never written reads as nothing.
class LiveValueWindowRecorder final : public LiveValueWindow {
public:
    void setGaugeGiriValue(int value) override { gaugeGiri = value; }
    void setGaugeGiriOldValue(int value) override { gaugeGiriOld = value; }
    void setGaugeTrimmerValue(int value) override { gaugeTrimmer = value; }
    void setLabelGiriCaption(const QString& caption) override { labelGiri = caption; }
    void setLabelTrimmerCaption(const QString& caption) override { labelTrimmer = caption; }
    void setProgressBarTPSPosition(int position) override { progressBarTPS = position; }

    std::optional<int> gaugeGiri;
    std::optional<int> gaugeGiriOld;
    std::optional<int> gaugeTrimmer;
    std::optional<QString> labelGiri;
    std::optional<QString> labelTrimmer;
    std::optional<int> progressBarTPS;
};

}  // namespace testing_support
