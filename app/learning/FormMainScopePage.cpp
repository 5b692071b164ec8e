/*
 * Connects the scope page's controls and handles its chart: two cursors, the visible time window,
 * printing and export as a bitmap. connectScopePage has to run first, since it finds the chart and
 * its cursor series, creates the wave trace and builds the arrow repeater the other handlers use.
 * Clicks, arrows and snapping change CursorX1 and CursorX2, and DrawCursors turns these into
 * points and captions. SavedX1 and SavedX2 hold the positions from before the last click, for a
 * zoom to restore.
 */
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/main/FormMain.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/text/NumberText.h"
#include "scope/chart/ChartPrint.h"
#include "scope/chart/ScopeChart.h"
#include "scope/traces/TZulLineSeries.h"

namespace app {

namespace {

using Axis = scope::ScopeChart::Axis;
// The order counts: a button's index here is its tag, its ActiveCursor value and the place of its
// caption in DrawCursors.
constexpr const char* kCursorButtons[] = {"ButtonCursorX1", "ButtonCursorX2", "ButtonCursorDeltaX"};
// Milliseconds: the first step is finer until a click ends a press.
constexpr double kFirstArrowStep = 0.004;
constexpr double kClickArrowStep = 0.001;
constexpr double kHeldArrowStep = 0.2;

}  // namespace

void TFormMain::connectScopePage() {
    chartDrt_ = component<scope::ScopeChart>(QStringLiteral("ChartDrt"));
    // The cursor series are found by position, so they must be the chart's first two; they are
    // taken before the wave trace is created.
    seriesCursorePos_ = chartDrt_->Series().at(0).get();
    seriesCursoreNeg_ = chartDrt_->Series().at(1).get();
    createWaveTrace();
    // The repeater decides when to step and by how much; each step comes back through stepCursors.
    arrows_ = std::make_unique<scope::ArrowAutoRepeat>(
        *timerRepeatButton_,
        scope::ArrowAutoRepeat::Steps{kFirstArrowStep, kClickArrowStep, kHeldArrowStep},
        [this](bool up, double step) { stepCursors(up, step); });
    QObject::connect(timerAcq_, &QTimer::timeout, this, [this] { TimerAcqTimer(); });
    chartDrt_->OnClick = [this](double x) { ChartDrtClick(x); };
    chartDrt_->OnZoom = [this] { ChartDrtZoom(); };
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = component<controls::TButtonImage>(QString::fromLatin1(kCursorButtons[tag]));
        button->setProperty("Tag", tag);
        button->OnClick = [this, tag] { ButtonCursorX1Click(tag); };
    }
    for (const bool up : {false, true}) {
        auto* arrow = component<controls::TButtonImage>(up ? QStringLiteral("ButtonImageIncrease")
                                                           : QStringLiteral("ButtonImageDecrease"));
        arrow->setProperty("Tag", up ? 1 : 0);
        // Press and release drive the repetition of a held arrow, while OnClick reports the click
        // itself. The arrow passed as sender is what tells the click handlers that a real button
        // was used.
        QObject::connect(arrow, &QPushButton::pressed, this,
                         [this, up] { ButtonImageDecreaseMouseDown(up); });
        QObject::connect(arrow, &QPushButton::released, this, [this] { ButtonImageReleased(); });
        arrow->OnClick = [this, up, arrow] {
            if (up)
                ButtonImageIncreaseClick(arrow);
            else
                ButtonImageDecreaseClick(arrow);
        };
    }
    // A button and its menu entry share one handler, so a handler can run from the menu while its
    // button is disabled and must check its own conditions.
    const auto commands = [this](const char* button, const char* menu, auto handler) {
        component<controls::TButtonImage>(QString::fromLatin1(button))->OnClick = handler;
        QObject::connect(action(QString::fromLatin1(menu)), &QAction::triggered, this, handler);
    };
    commands("ButtonImagePlay", "MenuAcquisisci", [this] { ButtonImagePlayClick(nullptr); });
    commands("ButtonImageFullVawe", "MenuFullVawe", [this] { ButtonImageFullVaweClick(); });
    commands("ButtonPrint", "MenuPrint", [this] { ButtonPrintClick(); });
    commands("ButtonEsporta", "MenuEsporta", [this] { ButtonEsportaClick(); });
    component<controls::TNumericEdit>(QStringLiteral("EditResolution"))->OnKeyPress =
        [this](QWidget&, QChar& key) {
            // Character 13 is the carriage return, so the axis changes on Enter and not while the
            // number is being typed.
            if (key == QChar(13))
                EditResolutionKeyPress();
        };
    QObject::connect(component<QCheckBox>(QStringLiteral("AgganciaCursoreAlFronte")),
                     &QCheckBox::clicked, this, [this] { AgganciaCursoreAlFronteClick(); });
    QObject::connect(component<QCheckBox>(QStringLiteral("CheckBoxCursori")), &QCheckBox::clicked,
                     this, [this] { CheckBoxCursoriClick(); });
}

// Copies the sample times out of the trace for the snapping functions. Before the first plot the
// result is empty, which callers must allow for.
std::vector<double> TFormMain::waveTimes() const {
    const scope::ChartSeries& wave = LineSeriesList.front()->Series;
    std::vector<double> times(std::size_t(wave.Count()));
    for (int i = 0; i < wave.Count(); ++i)
        times[std::size_t(i)] = wave.X(i);
    return times;
}

// Both series hold the cursors in the same order, X1 then X2, one with the upper ends and the
// other with the lower. They are cleared first, or each move would add further points.
void TFormMain::DrawCursors() {
    seriesCursorePos_->Clear();
    seriesCursoreNeg_->Clear();
    seriesCursorePos_->Add(CursorX1, chartDrt_->Maximum(Axis::Left));
    seriesCursoreNeg_->Add(CursorX1, chartDrt_->Minimum(Axis::Left));
    seriesCursorePos_->Add(CursorX2, chartDrt_->Maximum(Axis::Left));
    seriesCursoreNeg_->Add(CursorX2, 0);
    // The third caption is a signed distance: cursors at 2 and 5 give 3, and swapped they give -3.
    const double captions[] = {CursorX1, CursorX2, CursorX2 - CursorX1};
    for (int tag = 0; tag < 3; ++tag)
        component<controls::TButtonImage>(QString::fromLatin1(kCursorButtons[tag]))
            ->SetCaption(scope::CursorCaption(captions[tag]));
    chartDrt_->Replot();
}

void TFormMain::CheckBoxCursoriClick() {
    const bool ticked = component<QCheckBox>(QStringLiteral("CheckBoxCursori"))->isChecked();
    component(QStringLiteral("PanelCursor"))->setVisible(ticked);
    // The points are refreshed before the series are shown, because a snap or a new plot made
    // while the box was unticked did not draw them.
    if (ticked)
        DrawCursors();
    seriesCursorePos_->SetActive(ticked);
    seriesCursoreNeg_->SetActive(ticked);
    chartDrt_->Replot();
}

void TFormMain::ButtonCursorX1Click(int tag) {
    for (int other = 0; other < 3; ++other)
        component<controls::TButtonImage>(QString::fromLatin1(kCursorButtons[other]))
            ->SetSelected(other == tag);
    // The cast needs the enumerators to keep the order of the buttons.
    ActiveCursor = static_cast<scope::ActiveCursor>(tag);
    QWidget* pressed = component(QString::fromLatin1(kCursorButtons[tag]));
    QWidget* arrows = component(QStringLiteral("PanelArrows"));
    // A button's x counts from its parent, so the parent's own x is added: a panel at 200 with a
    // button at 30 puts the arrows at 230.
    arrows->move(pressed->parentWidget()->x() + pressed->x(), arrows->y());
    DrawCursors();
}

void TFormMain::ChartDrtClick(double x) {
    if (!component<QCheckBox>(QStringLiteral("CheckBoxCursori"))->isChecked())
        return;
    // Saved before the cursor moves, so that if a zoom follows the click, ChartDrtZoom can put the
    // cursors back.
    SavedX1 = CursorX1;
    SavedX2 = CursorX2;
    if (component<QCheckBox>(QStringLiteral("AgganciaCursoreAlFronte"))->isChecked()) {
        const std::vector<double> times = waveTimes();
        const int sample = scope::NearestSampleIndex(times, x);
        // Before any wave there is no sample to snap to.
        if (sample < 0)
            return;
        x = times[std::size_t(sample)];
    }
    // With the distance button active neither cursor follows the click.
    if (ActiveCursor == scope::ActiveCursor::X1)
        CursorX1 = x;
    else if (ActiveCursor == scope::ActiveCursor::X2)
        CursorX2 = x;
    DrawCursors();
}

// Besides undoing the click's move, this draws the cursors again to the chart's present vertical
// limits.
void TFormMain::ChartDrtZoom() {
    CursorX1 = SavedX1;
    CursorX2 = SavedX2;
    DrawCursors();
}

void TFormMain::AgganciaCursoreAlFronteClick() {
    if (!component<QCheckBox>(QStringLiteral("AgganciaCursoreAlFronte"))->isChecked())
        return;
    const std::vector<double> times = waveTimes();
    // If X1 finds no edge, both cursors stay. If only X2 finds none, X1 still moves and X2 keeps
    // its place.
    const std::optional<double> x1 = scope::SnapToEdge(times, CursorX1);
    if (!x1)
        return;
    CursorX1 = *x1;
    if (const std::optional<double> x2 = scope::SnapToEdge(times, CursorX2))
        CursorX2 = *x2;
    if (component<QCheckBox>(QStringLiteral("CheckBoxCursori"))->isChecked())
        DrawCursors();
}

void TFormMain::stepCursors(bool up, double step) {
    // When snapping is on, the cursors go from edge to edge and the step length is not used.
    // Otherwise an upward step is also given the right end of the axis.
    if (component<QCheckBox>(QStringLiteral("AgganciaCursoreAlFronte"))->isChecked())
        scope::StepCursorsToEdges(waveTimes(), ActiveCursor, up, CursorX1, CursorX2);
    else if (up)
        scope::StepCursorsUp(ActiveCursor, step, chartDrt_->Maximum(Axis::Bottom), CursorX1,
                             CursorX2);
    else
        scope::StepCursorsDown(ActiveCursor, step, CursorX1, CursorX2);
    DrawCursors();
}

// With a sender this is the click that ends a press on the arrow; a null sender asks for one
// single step outside the press and release cycle.
void TFormMain::ButtonImageDecreaseClick(QObject* sender) {
    if (sender)
        arrows_->Click(false);
    else
        arrows_->StepOnce(false);
}

void TFormMain::ButtonImageIncreaseClick(QObject* sender) {
    if (sender)
        arrows_->Click(true);
    else
        arrows_->StepOnce(true);
}

void TFormMain::ButtonImageDecreaseMouseDown(bool up) {
    arrows_->Press(up);
}

void TFormMain::ButtonImageReleased() {
    arrows_->Release();
}

void TFormMain::TimerRepeatButtonTimer() {
    arrows_->Repeat();
}

void TFormMain::EditResolutionKeyPress() {
    auto* resolution = component<controls::TNumericEdit>(QStringLiteral("EditResolution"));
    const double value = resolution->GetValue();
    // The shown text is cut, not rounded, to one decimal: 12.37 becomes 123 tenths and reads 12.3.
    // The axis below uses the value as read before the cut.
    resolution->setText(platform::floatToText(std::trunc(value * 10) * 0.1));
    chartDrt_->SetAutomatic(Axis::Bottom, false);
    const double minimum = chartDrt_->Minimum(Axis::Bottom);
    chartDrt_->SetRange(Axis::Bottom, minimum, minimum + value);
    chartDrt_->Replot();
}

void TFormMain::ButtonPrintClick() {
    if (const std::optional<QString> failure = scope::PrintOnChosenPrinter(*chartDrt_))
        showStop(*failure);
}

void TFormMain::ButtonEsportaClick() {
    EsportDialogDrt.fileName = QStringLiteral("Aquisition");
    EsportDialogDrt.defaultExtension = QStringLiteral("bmp");
    EsportDialogDrt.filter = QStringLiteral("File bitmap |*.bmp");
    EsportDialogDrt.confirmOverwrite = true;
    // The first export opens in the acquisitions folder, later ones in the folder chosen last.
    EsportDialogDrt.initialFolder =
        exportFolder_.isEmpty() ? serial_.AcquisitionsFolder() : exportFolder_;
    const auto chosen = platform::Seam<platform::Dialogs>::get().saveFile(EsportDialogDrt);
    if (!chosen)
        return;
    // Remembered before the overwrite question, so the folder is kept even when the answer is No.
    exportFolder_ = QFileInfo(chosen->fileName).absolutePath();
    if (QFileInfo::exists(chosen->fileName)) {
        platform::MessageRequest question;
        question.text = translator_.GetString(texts::scopePage::kOverwriteQuestion, 0);
        question.caption = windowTitle();
        question.icon = platform::MessageIcon::Exclamation;
        question.buttons = platform::MessageButtons::YesNo;
        question.defaultAnswer = platform::MessageAnswer::No;
        if (platform::Seam<platform::Dialogs>::get().message(question) ==
            platform::MessageAnswer::No)
            return;
    }
    if (const platform::FileWriteResult result = chartDrt_->SaveAsPicture(chosen->fileName);
        !result)
        showStop(result.error);
}

}  // namespace app
