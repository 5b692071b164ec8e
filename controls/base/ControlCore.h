#pragma once

#include <QChar>
#include <QPointer>
#include <QRect>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "controls/base/Satellite.h"
#include "controls/base/TypedKey.h"
#include "platform/system/DataClient.h"

class QEvent;
class QFocusEvent;
class QKeyEvent;
class QObject;
class QWidget;
class TZulSerialData;

namespace controls {

// What every data-bound control shares, whatever Qt widget it is: the class library's hooks
// (keys, focus entry and exit, bounds, parent, visibility, enabled state, end of loading,
// data-change notices) with the class library's meaning rather than Qt's defaults, and the
// satellites the control carries beside itself. ControlBase<QtWidget> feeds it the widget's
// events; "is this a base control" is dynamic_cast<ControlCore*>.
class ControlCore : public platform::DataClient, public KeySteps {
public:
    explicit ControlCore(QWidget& widget);
    ~ControlCore() override;
    ControlCore(const ControlCore&) = delete;
    ControlCore& operator=(const ControlCore&) = delete;

    QWidget& widget() const { return widget_; }

    // --- Bounds: every change goes through setBounds, and BoundsChanged follows it at once.
    void setBounds(int left, int top, int width, int height);
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);

    // --- Visibility: the control's own flag, which Qt's hiding on re-parenting leaves alone.
    bool Visible() const { return visible_; }

    // --- Loading: configuration is over once loaded() ran.
    virtual void loaded();
    bool isLoading() const { return loading_; }
    // Creation order of base controls, for callLoaded.
    std::uint64_t creationNumber() const { return creationNumber_; }

    // --- Satellites: `satellite` is a widget this control created and now owns. A caption label
    // among them is updated after every bounds change and shown again on every parent change.
    Satellite& addSatellite(QWidget& satellite, SatelliteStacking stacking, bool visible = true);
    // Deletes the satellite and its widget.
    void removeSatellite(Satellite& satellite);
    // The same for the satellite that carries `widget`; nothing when none does.
    void removeSatellite(const QWidget& widget);
    // Sets the own flag of the satellite carrying `widget`; nothing for any other widget.
    void showSatellite(const QWidget* widget, bool visible);

    // --- Sub-objects: what the control owns by name (caption label, mover, bound labels), whose
    // names are unique among them, compared without regard to case.
    void addSubObject(QObject& object);
    bool hasSubObject(const QString& name) const;

    // --- Keys. The ordinary handling fires the events; overrides call it where the class
    // library called the inherited step.
    void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    void KeyPress(QChar& key) override;

    // --- Focus: the control became, or stopped being, its window's active control.
    virtual void DoEnter();
    virtual void DoExit();

    // --- Events, the sender first.
    std::function<void(QWidget& sender)> OnEnter;
    std::function<void(QWidget& sender)> OnExit;
    std::function<void(QWidget& sender, int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void(QWidget& sender, QChar& key)> OnKeyPress;
    std::function<void(QWidget& sender, int& key, Qt::KeyboardModifiers modifiers)> OnKeyUp;

    // --- Data-change notices, dispatched to the WM* steps below.
    void dataMessage(int message, quintptr wParam, qint64 lParam) final;
    void dataAvailable(std::span<const std::uint8_t> buffer) final;

protected:
    // Runs after the geometry changed, with the geometry handled before; never twice for one
    // change, however it was made.
    virtual void BoundsChanged(const QRect& before);
    // Runs after the control moved to another parent; the satellites already followed.
    virtual void ParentChanged();
    // Runs when the control's own enabled state changed (not a parent's).
    virtual void EnabledChanged(bool enabled);

    // `source` is the value that changed, or null when every value speaks at once; compare it,
    // never keep it or read through it.
    virtual void WMDataChanged(const TZulSerialData* source);
    virtual void WMComError(int status);
    virtual void WMChangeDataDim(int cols, int rows);
    virtual void WMDataAvailable(std::span<const std::uint8_t> buffer);

    // --- What ControlBase<QtWidget> reports and needs.
    // The widget class's own setVisible, which the control's override hides.
    virtual void setWidgetVisible(bool visible) = 0;
    // Called at the end of the derived widget's construction.
    void constructed();
    void requestVisible(bool visible);
    // False when the event is done with and must not reach the widget class.
    bool beforeEvent(QEvent& event);
    void afterEvent(const QEvent& event);
    void geometryMaybeChanged();
    void focusIn(const QFocusEvent& event);
    void focusOut(const QFocusEvent& event);
    void keyReleased(QKeyEvent& event);

private:
    void applyVisible();
    void lostFocusAbility();

    QWidget& widget_;
    QRect handledBounds_;
    bool visible_ = true;
    // The control's and its satellites' flags before the last hide, until the parent changes.
    std::vector<bool> flagsBeforeHide_;
    bool loading_ = true;
    bool explicitlyEnabled_ = true;
    std::uint64_t creationNumber_;
    std::vector<std::unique_ptr<Satellite>> satellites_;
    std::vector<QPointer<QObject>> subObjects_;
};

// setBounds on a base control, so that its hooks run at once; setGeometry on any other widget.
void setBoundsOf(QWidget& widget, int left, int top, int width, int height);

}  // namespace controls
