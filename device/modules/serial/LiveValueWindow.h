#pragma once

#include <QString>

// The controls of the live-value window that the serial data module's live-value handlers
// write. The window registers itself with the module once it exists.
class LiveValueWindow {
public:
    virtual ~LiveValueWindow() = default;

    virtual void setGaugeGiriValue(int value) = 0;
    virtual void setGaugeGiriOldValue(int value) = 0;
    virtual void setGaugeTrimmerValue(int value) = 0;
    virtual void setLabelGiriCaption(const QString& caption) = 0;
    virtual void setLabelTrimmerCaption(const QString& caption) = 0;
    virtual void setProgressBarTPSPosition(int position) = 0;

protected:
    LiveValueWindow() = default;
    LiveValueWindow(const LiveValueWindow&) = default;
    LiveValueWindow& operator=(const LiveValueWindow&) = default;
};
