/*
 * Connects the cursor controls and turns clicks on the chart, the cursor buttons and the arrows
 * into new values of CursorX1 and CursorX2, which DrawCursors then shows. ActiveCursor links these
 * paths: it decides which cursor a chart click or an arrow step moves. Arrow events go to the
 * ArrowAutoRepeat object, which calls back into stepCursors. connectCursorControls has to run once
 * the chart, the buttons and PanelArrows exist, because it dereferences them at once.
 */
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHideEvent>
#include <QTimer>

#include "controls/painted/buttons/ButtonImage.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

void TFormGraficoScope::connectCursorControls() {
    // The window deletes its child objects after its own members are gone, so arrows_ is destroyed
    // before the timer it was given.
    TimerRepeatButton = new QTimer(this);
    TimerRepeatButton->setObjectName(QStringLiteral("TimerRepeatButton"));
    arrows_ = std::make_unique<ArrowAutoRepeat>(
        *TimerRepeatButton, ArrowAutoRepeat::Steps{kCursorStep, kCursorStep, kRepeatStep},
        [this](bool up, double step) { stepCursors(up, step); });

    ChartDrt->OnClick = [this](double x) { ChartDrtClick(x); };
    ChartDrt->OnClickLegend = [this] { ChartDrtClickLegend(); };
    // Zooming and undoing a zoom share one handler, as both put the cursors back to the saved
    // positions.
    ChartDrt->OnZoom = [this] { ChartDrtUndoZoom(); };
    ChartDrt->OnUndoZoom = [this] { ChartDrtUndoZoom(); };
    // The clicked signal comes from a user's click and not from setChecked, so code that ticks the
    // box has to call the handler itself.
    connect(CheckCursori, &QCheckBox::clicked, this, [this] { CheckCursoriClick(); });

    const char* const cursorButtons[] = {"ButtonCursorX1", "ButtonCursorX2", "ButtonCursorDeltaX"};
    // The loop index doubles as the ActiveCursor value. It is captured by value because the loop
    // is over when a click arrives.
    for (int tag = 0; tag < 3; ++tag) {
        component<controls::TButtonImage>(QString::fromLatin1(cursorButtons[tag]))->OnClick =
            [this, tag] { ButtonCursorX1Click(tag); };
    }
    component<controls::TButtonImage>(QStringLiteral("ButtonPrevMarker"))->OnClick = [this] {
        ActionPreviousMarkerExecute();
    };
    component<controls::TButtonImage>(QStringLiteral("ButtonNextMarker"))->OnClick = [this] {
        ActionNextMarkerExecute();
    };
    for (const bool up : {false, true}) {
        auto* arrow = component<controls::TButtonImage>(up ? QStringLiteral("ButtonImageIncrease")
                                                           : QStringLiteral("ButtonImageDecrease"));
        connect(arrow, &QPushButton::pressed, this,
                [this, up] { ButtonImageDecreaseMouseDown(up); });
        connect(arrow, &QPushButton::released, this, [this] { ButtonImageReleased(); });
        // A button says nothing of a release outside it unless the mouse left it first.
        arrow->installEventFilter(this);
        arrow->OnClick = [this, up] {
            if (up)
                ButtonImageIncreaseClick();
            else
                ButtonImageDecreaseClick();
        };
    }
    showActiveCursor();
    // Called once by hand to bring buttons, arrows and bars in line with the box's first state. It
    // needs arrows_ to exist, since the unticked branch stops them.
    CheckCursoriClick();
}

void TFormGraficoScope::CheckCursoriClick() {
    const bool ticked = CheckCursori->isChecked();
    if (ticked) {
        DrawCursors();
    } else {
        for (const auto& trace : traceList_)
            trace->Series.SetTitle(trace->Title);
        // The arrows are hidden below, so a repeat still going would move the cursors with no
        // button in sight.
        arrows_->Stop();
    }
    SeriesCursorePos->SetActive(ticked);
    SeriesCursoreNeg->SetActive(ticked);
    for (const char* name : {"ButtonCursorX1", "ButtonCursorX2", "ButtonCursorDeltaX"})
        component(QString::fromLatin1(name))->setEnabled(ticked);
    for (const char* name : {"ButtonImageDecrease", "ButtonImageIncrease"})
        component(QString::fromLatin1(name))->setVisible(ticked);
    PanelArrows->setVisible(ticked);
    ChartDrt->Replot();
}

// Needs no look at the box: CheckCursoriClick disables these buttons while it is unticked.
void TFormGraficoScope::ButtonCursorX1Click(int tag) {
    ActiveCursor = static_cast<scope::ActiveCursor>(tag);
    showActiveCursor();
    DrawCursors();
}

void TFormGraficoScope::showActiveCursor() {
    // The arrows stand in their own row beneath the cursor buttons, under the one they drive,
    // so every button keeps its time in sight.
    const char* const buttons[] = {"ButtonCursorX1", "ButtonCursorX2", "ButtonCursorDeltaX"};
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = component<controls::TButtonImage>(QString::fromLatin1(buttons[tag]));
        const bool pressed = tag == static_cast<int>(ActiveCursor);
        button->SetSelected(pressed);
        if (pressed)
            PanelArrows->move(button->x(), PanelArrows->y());
    }
}

void TFormGraficoScope::ChartDrtClick(double x) {
    if (!CheckCursori->isChecked())
        return;
    // Set by ChartDrtClickLegend. It swallows one chart click, so that picking a legend entry does
    // not also move a cursor.
    if (LegendClicked) {
        LegendClicked = false;
        return;
    }
    // Saved before the move, for ChartDrtUndoZoom to restore. With X1 active at 1.0, a click at
    // 4.5 saves 1.0 and moves X1 to 4.5; a zoom that follows brings back 1.0. With both cursors
    // active the click moves neither.
    SavedX1 = CursorX1;
    SavedX2 = CursorX2;
    if (ActiveCursor == scope::ActiveCursor::X1)
        CursorX1 = x;
    else if (ActiveCursor == scope::ActiveCursor::X2)
        CursorX2 = x;
    DrawCursors();
}

void TFormGraficoScope::ChartDrtClickLegend() {
    RedrawMarkers();
    if (!CheckCursori->isChecked())
        return;
    LegendClicked = true;
    for (const auto& trace : traceList_) {
        if (!trace->Series.Active() && trace->Series.InLegend())
            trace->Series.SetTitle(trace->Title);
    }
}

// Arrow steps do not update the saved pair, so the cursors return to where they stood before the
// last chart click.
void TFormGraficoScope::ChartDrtUndoZoom() {
    CursorX1 = SavedX1;
    CursorX2 = SavedX2;
    DrawCursors();
}

void TFormGraficoScope::stepCursors(bool up, double step) {
    // The upward step is also given the right end of the time axis; the downward step needs
    // nothing from the chart.
    if (up)
        StepCursorsUp(ActiveCursor, step, ChartDrt->Maximum(ScopeChart::Axis::Bottom), CursorX1,
                      CursorX2);
    else
        StepCursorsDown(ActiveCursor, step, CursorX1, CursorX2);
    DrawCursors();
}

void TFormGraficoScope::ButtonImageDecreaseClick() {
    arrows_->Click(false);
}

void TFormGraficoScope::ButtonImageIncreaseClick() {
    arrows_->Click(true);
}

void TFormGraficoScope::ButtonImageDecreaseMouseDown(bool up) {
    arrows_->Press(up);
}

void TFormGraficoScope::ButtonImageReleased() {
    arrows_->Release();
}

bool TFormGraficoScope::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, which spares the two child lookups for other events. A release
    // over a pressed arrow comes through here and again through its released signal, so
    // arrows_->Release() has to bear a second call. The event is passed on, as the button needs it
    // to finish its click.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == component(QStringLiteral("ButtonImageDecrease")) ||
         watched == component(QStringLiteral("ButtonImageIncrease"))))
        ButtonImageReleased();
    return QMainWindow::eventFilter(watched, event);
}

void TFormGraficoScope::TimerRepeatButtonTimer() {
    arrows_->Repeat();
}

void TFormGraficoScope::hideEvent(QHideEvent* event) {
    // A hide event may come before connectCursorControls has made arrows_. Once they exist, hiding
    // the window ends a held arrow's repeat.
    if (arrows_)
        arrows_->Stop();
    QMainWindow::hideEvent(event);
}

void TFormGraficoScope::applyZoomStep(ZoomSteps::Step step) {
    // An empty step means that no zoom percentage applies, and the chart goes back to its unzoomed
    // view.
    if (step)
        ChartDrt->ZoomPercent(*step);
    else
        ChartDrt->UndoZoom();
    DrawCursors();
}

void TFormGraficoScope::ActionZoomInExecute() {
    applyZoomStep(zoom_.ZoomIn());
}

void TFormGraficoScope::ActionZoomOutExecute() {
    applyZoomStep(zoom_.ZoomOut());
}

void TFormGraficoScope::ActionUndoZoomExecute() {
    ChartDrt->UndoZoom();
}

}  // namespace scope
