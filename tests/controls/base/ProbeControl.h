#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "controls/base/ControlBase.h"

namespace base_probes {

// A base control over a line edit that records the hooks it runs, in order.
class ProbeEdit : public controls::ControlBase<QLineEdit> {
public:
    explicit ProbeEdit(QWidget* parent = nullptr) : ControlBase(parent) {}

    QStringList hooks;
    QRect lastBefore;

    void loaded() override {
        ControlBase::loaded();
        hooks << QStringLiteral("loaded");
    }
    void DoEnter() override {
        hooks << QStringLiteral("enter");
        ControlBase::DoEnter();
    }
    void DoExit() override {
        hooks << QStringLiteral("exit");
        ControlBase::DoExit();
    }

protected:
    void BoundsChanged(const QRect& before) override {
        lastBefore = before;
        hooks << QStringLiteral("bounds");
    }
    void ParentChanged() override { hooks << QStringLiteral("parent"); }
    void EnabledChanged(bool enabled) override {
        hooks << (enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }
};

// A probe that carries a plain satellite 20 pixels to its left, as a caption label would.
class ProbeWithSatellite : public ProbeEdit {
public:
    static constexpr int kGap = 20;

    explicit ProbeWithSatellite(
        QWidget* parent = nullptr,
        controls::SatelliteStacking stacking = controls::SatelliteStacking::BeneathOwner)
        : ProbeEdit(parent),
          satellite(addSatellite(*new QWidget, stacking)),
          widget(satellite.widget()) {
        widget->setObjectName(QStringLiteral("ProbeSatellite"));
        widget->resize(10, 10);
    }

    controls::Satellite& satellite;
    QPointer<QWidget> widget;

protected:
    void BoundsChanged(const QRect& before) override {
        ProbeEdit::BoundsChanged(before);
        if (widget)
            widget->move(x() - kGap, y());
    }
    // As a caption label's owner: the satellite takes the control's own enabled state.
    void EnabledChanged(bool enabled) override {
        ProbeEdit::EnabledChanged(enabled);
        if (widget)
            widget->setEnabled(enabled);
    }
};

}  // namespace base_probes
