#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "app/live/LiveValueWindowFrame.h"
#include "app/live/LiveWindowRules.h"
#include "device/modules/serial/LiveValueWindow.h"

class QFrame;
class QLabel;
class QProgressBar;
class TSerialDataModule;

namespace controls {
class TZULGauge;
class TZulLabel;
}  // namespace controls
namespace platform {
class WindowMessage;
}

namespace app {

// The floating real-time panel: engine speed and trimmer on gauges with their numbers, the
// throttle as a bar and a voltage, the current advance and four status lamps. The serial
// module writes the gauges, numbers and bar on every status poll, shown or not; the panel itself
// sets its captions when shown, arranges itself, and lights the lamps on the Flags event.
// Closing it hides it and tells the main window.
class TFormVisualizza final : public QWidget, public LiveValueWindowFrame, public LiveValueWindow {
    Q_OBJECT

public:
    // `mainWindow` must outlive the panel: it stays above it and hears when it is closed.
    TFormVisualizza(TSerialDataModule& serial, QWidget& mainWindow);
    ~TFormVisualizza() override;

    template <class T = QWidget>
    T* component(const QString& name) const {
        return findChild<T*>(name);
    }

    // The Flags value the lamps show; -1 until the first Flags event after a show.
    int LastFlags = -1;

    // --- What the main window does with the panel
    int Left() const override { return x(); }
    int Top() const override { return y(); }
    bool Visible() const override { return isVisible(); }
    void Show() override;
    void Hide() override { hide(); }
    void PlaceOnScreen(int left, int top) override;
    void SetVerticalLayout(bool vertical) override;

    // --- What the status poll writes
    void setGaugeGiriValue(int value) override;
    void setGaugeGiriOldValue(int value) override;
    void setGaugeTrimmerValue(int value) override;
    void setLabelGiriCaption(const QString& caption) override;
    void setLabelTrimmerCaption(const QString& caption) override;
    void setProgressBarTPSPosition(int position) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void buildGauges();
    void buildPanels();
    // Moves the parts to the arrangement's places; the gauges and numbers keep their tops.
    void arrange(const LiveWindowArrangement& arrangement);
    // A value bound to the serial module's `datum`, with its caption label left of it.
    controls::TZulLabel& addValueLabel(QWidget& parent, const QString& name, QStringView datum,
                                       const QRect& bounds, const QString& format);
    void FormShow();
    void WMDeviceEvent(const platform::WindowMessage& message);
    void showLamps(int flags);
    // The lamps' captions in one font, the largest up to the designed one in which each reads
    // whole in its label.
    void fitLampCaptions();

    TSerialDataModule& serial_;
    QWidget& mainWindow_;
    controls::TZULGauge* gaugeGiri_ = nullptr;
    controls::TZULGauge* gaugeGiriOld_ = nullptr;
    controls::TZULGauge* gaugeTrimmer_ = nullptr;
    QLabel* labelGiri_ = nullptr;
    QLabel* labelRpm_ = nullptr;
    QLabel* labelTrimmer_ = nullptr;
    QFrame* panelTps_ = nullptr;
    QFrame* panelAnticipo_ = nullptr;
    QFrame* panelFlags_ = nullptr;
    QProgressBar* progressBarTps_ = nullptr;
    std::array<QLabel*, kLampCount> redLamps_{};
    std::array<QLabel*, kLampCount> grayLamps_{};
    std::array<QLabel*, kLampCount> lampCaptions_{};
};

}  // namespace app
