#include "controls/base/ControlCore.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "controls/base/ChildLabel.h"
#include "controls/base/FocusEntry.h"
#include "controls/base/Resizer.h"
#include "platform/gui/WindowShortcuts.h"
#include "platform/system/WindowMessages.h"

namespace controls {

namespace {

std::uint64_t nextCreationNumber() {
    static std::uint64_t created = 0;
    return ++created;
}

TChildLabel* childLabelOf(const Satellite& satellite) {
    return qobject_cast<TChildLabel*>(satellite.widget());
}

}  // namespace

ControlCore::ControlCore(QWidget& widget)
    : widget_(widget), creationNumber_(nextCreationNumber()) {}

ControlCore::~ControlCore() {
    FocusEntry::forget(*this);
    satellites_.clear();
}

void ControlCore::constructed() {
    handledBounds_ = widget_.geometry();
    explicitlyEnabled_ = !widget_.testAttribute(Qt::WA_ForceDisabled);
    if (widget_.parentWidget())
        applyVisible();
}

// --- Bounds

void ControlCore::setBounds(int left, int top, int width, int height) {
    widget_.setGeometry(left, top, width, height);
    geometryMaybeChanged();
}

void ControlCore::setLeft(int left) {
    setBounds(left, widget_.y(), widget_.width(), widget_.height());
}

void ControlCore::setTop(int top) {
    setBounds(widget_.x(), top, widget_.width(), widget_.height());
}

void ControlCore::setWidth(int width) {
    setBounds(widget_.x(), widget_.y(), width, widget_.height());
}

void ControlCore::setHeight(int height) {
    setBounds(widget_.x(), widget_.y(), widget_.width(), height);
}

void ControlCore::geometryMaybeChanged() {
    // A hidden widget's move and resize events arrive late, at show(), after setBounds already
    // handled the change: comparing with the last geometry handled keeps a width delta from
    // being applied twice.
    const QRect bounds = widget_.geometry();
    if (bounds == handledBounds_)
        return;
    const QRect before = handledBounds_;
    handledBounds_ = bounds;
    BoundsChanged(before);
    for (const auto& satellite : satellites_)
        if (TChildLabel* label = childLabelOf(*satellite))
            label->Update();
}

void setBoundsOf(QWidget& widget, int left, int top, int width, int height) {
    if (auto* control = dynamic_cast<ControlCore*>(&widget))
        control->setBounds(left, top, width, height);
    else
        widget.setGeometry(left, top, width, height);
}

void ControlCore::BoundsChanged(const QRect&) {}

// --- Visibility, parent, enabled state

void ControlCore::requestVisible(bool visible) {
    // Qt hides a widget it re-parents before it says so, and that hide is no change of the
    // control's own flag: the flag it had is kept until the parent change tells them apart.
    flagsBeforeHide_.clear();
    if (!visible) {
        flagsBeforeHide_.push_back(visible_);
        for (const auto& satellite : satellites_)
            flagsBeforeHide_.push_back(satellite->visible());
    }
    visible_ = visible;
    applyVisible();
    for (const auto& satellite : satellites_)
        satellite->setVisible(visible);
}

void ControlCore::applyVisible() {
    // Without a parent the control would show as a window of its own.
    setWidgetVisible(visible_ && widget_.parentWidget());
}

void ControlCore::ParentChanged() {}

void ControlCore::EnabledChanged(bool) {}

bool ControlCore::beforeEvent(QEvent& event) {
    switch (event.type()) {
        case QEvent::ShortcutOverride:
            // The class library tried a window's action short-cuts before the focused control
            // saw the key. Not accepted, the override lets Qt run the action instead.
            if (platform::gui::windowActionClaims(widget_, static_cast<QKeyEvent&>(event))) {
                event.ignore();
                return false;
            }
            break;
        default:
            break;
    }
    return true;
}

void ControlCore::afterEvent(const QEvent& event) {
    switch (event.type()) {
        case QEvent::ParentChange:
            // Qt's own hide leaves the widget not explicitly hidden; a hide() of the program's
            // does.
            if (flagsBeforeHide_.size() == satellites_.size() + 1 &&
                !widget_.testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                visible_ = flagsBeforeHide_.front();
                for (std::size_t i = 0; i < satellites_.size(); ++i)
                    satellites_[i]->setVisible(flagsBeforeHide_[i + 1]);
            }
            flagsBeforeHide_.clear();
            for (const auto& satellite : satellites_) {
                satellite->followOwner();
                if (childLabelOf(*satellite))
                    satellite->setVisible(true);
            }
            applyVisible();
            ParentChanged();
            break;
        case QEvent::EnabledChange: {
            const bool enabled = !widget_.testAttribute(Qt::WA_ForceDisabled);
            if (enabled != explicitlyEnabled_) {
                explicitlyEnabled_ = enabled;
                EnabledChanged(enabled);
            }
            if (!widget_.isEnabled())
                lostFocusAbility();
            break;
        }
        case QEvent::Hide:
            // A window that closes or hides keeps its active control, as switching windows does.
            if (widget_.window()->isVisible())
                lostFocusAbility();
            break;
        default:
            break;
    }
}

// --- Loading

void ControlCore::loaded() {
    loading_ = false;
    for (TResizer* mover : widget_.findChildren<TResizer*>(Qt::FindDirectChildrenOnly))
        if (mover->control() == &widget_)
            mover->loaded();
}

// --- Satellites

Satellite& ControlCore::addSatellite(QWidget& satellite, SatelliteStacking stacking, bool visible) {
    satellites_.push_back(std::make_unique<Satellite>(widget_, satellite, stacking, visible));
    return *satellites_.back();
}

void ControlCore::removeSatellite(Satellite& satellite) {
    const auto found = std::find_if(satellites_.begin(), satellites_.end(),
                                    [&](const auto& held) { return held.get() == &satellite; });
    if (found == satellites_.end())
        return;
    // Out of the list first: deleting the widget may reach back here.
    std::unique_ptr<Satellite> removed = std::move(*found);
    satellites_.erase(found);
}

void ControlCore::showSatellite(const QWidget* widget, bool visible) {
    for (const auto& satellite : satellites_)
        if (widget && satellite->widget() == widget)
            satellite->setVisible(visible);
}

void ControlCore::removeSatellite(const QWidget& widget) {
    const auto found = std::find_if(satellites_.begin(), satellites_.end(),
                                    [&](const auto& held) { return held->widget() == &widget; });
    if (found != satellites_.end())
        removeSatellite(**found);
}

// --- Sub-objects

void ControlCore::addSubObject(QObject& object) {
    std::erase_if(subObjects_, [](const QPointer<QObject>& held) { return held.isNull(); });
    subObjects_.emplace_back(&object);
}

bool ControlCore::hasSubObject(const QString& name) const {
    return std::any_of(subObjects_.begin(), subObjects_.end(), [&](const QPointer<QObject>& held) {
        return held && held->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

// --- Keys and focus

void ControlCore::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (OnKeyDown)
        OnKeyDown(widget_, key, modifiers);
}

void ControlCore::KeyPress(QChar& key) {
    if (OnKeyPress)
        OnKeyPress(widget_, key);
}

void ControlCore::keyReleased(QKeyEvent& event) {
    int key = event.key();
    if (OnKeyUp)
        OnKeyUp(widget_, key, event.modifiers());
}

void ControlCore::DoEnter() {
    if (OnEnter)
        OnEnter(widget_);
}

void ControlCore::DoExit() {
    if (OnExit)
        OnExit(widget_);
}

void ControlCore::focusIn(const QFocusEvent& event) {
    FocusEntry::focusIn(*this, event.reason());
}

void ControlCore::focusOut(const QFocusEvent& event) {
    FocusEntry::focusOut(*this, event.reason());
}

void ControlCore::lostFocusAbility() {
    FocusEntry::lostFocusAbility(*this);
}

// --- Data-change notices

void ControlCore::dataMessage(int message, quintptr wParam, qint64 lParam) {
    switch (message) {
        case platform::WM_DATACHANGED:
            WMDataChanged(reinterpret_cast<const TZulSerialData*>(wParam));
            break;
        case platform::WM_COMERROR:
            WMComError(int(lParam));
            break;
        case platform::WM_CHANGEDATADIM:
            WMChangeDataDim(int(wParam), int(lParam));
            break;
        default:
            break;
    }
}

void ControlCore::dataAvailable(std::span<const std::uint8_t> buffer) {
    WMDataAvailable(buffer);
}

void ControlCore::WMDataChanged(const TZulSerialData*) {}

void ControlCore::WMComError(int) {}

void ControlCore::WMChangeDataDim(int, int) {}

void ControlCore::WMDataAvailable(std::span<const std::uint8_t>) {}

}  // namespace controls
