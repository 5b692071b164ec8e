/*
 * Runs the learning of the wheel's teeth from the form and draws the result. A press of the play
 * button sets request bits in the module's command value and marks the learning active. Status
 * bytes passed to LearningStatus then move it on: one phase starts a timer whose expiry ends the
 * learning and plots the wave, another ends it as failed. LearningActive ties these steps
 * together, and both endings clear it before the button is offered again. Plotting needs the trace
 * that createWaveTrace puts at the front of LineSeriesList.
 */
#include <QCoreApplication>
#include <QTimer>

#include "app/learning/StepLabels.h"
#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "controls/bound/ZulCheckBox.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "platform/text/NumberText.h"
#include "scope/chart/ScopeChart.h"
#include "scope/traces/TZulLineSeries.h"

namespace app {

namespace {

constexpr int kLearningRequested = 0x80;
constexpr int kEngineTurning = 0x20;
constexpr int kAdvancingFlag = 0x02;
constexpr int kLearningPanel = 3;
constexpr double kWaveGraphFactor = 1000;

}  // namespace

void TFormMain::createWaveTrace() {
    // Yellow, in the colour's blue-green-red order.
    LineSeriesList.push_back(std::make_unique<scope::TZulLineSeries>(
        *chartDrt_, QString(), QStringLiteral("Vaweform"), QString(), platform::TColor(0x00FFFF),
        Qt::SolidLine, true, false, nullptr, float(kWaveGraphFactor), 2, 0, 1));
}

void TFormMain::ButtonImagePlayClick(QObject*) {
    auto* command = serial_.ValueAs<TZulNumber>(u"ImpostaApprendimento");
    command->ForceReload();
    const int value = command->GetInt();
    // A request bit that is still set means a learning is already asked for, and a disabled store
    // button blocks the press too; either way nothing changes.
    if ((value & kLearningRequested) != 0 ||
        !component(QStringLiteral("ButtonSaveInMemory"))->isEnabled())
        return;
    auto* play = component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
    if (advanceActive()) {
        // Only the menu reaches here then. The store the learning needs would be refused, so
        // nothing is asked of the module and the press ends as a learning that failed.
        statusBarMain_->SetPanelText(kLearningPanel, QStringLiteral("Failed"));
        return;
    }
    // The button stays disabled until offerLearning runs, at the end of the learning or on its
    // failure.
    play->SetSelected(false);
    play->setEnabled(false);
    statusBarMain_->SetPanelText(kLearningPanel, QString());
    serial_.EnableRefresh(true);
    serial_.LearningActive = true;
    // The speed is held as a period: a stopped engine has none, and its value is no number of
    // revolutions but the mark of a missing conversion, below 0.
    const bool turning = serial_.ValueAs<TZulPacketData>(u"GiriAttuali")->GetInt() > 0;
    // The command's other bits are kept: 0x01 becomes 0xA1 with the engine turning and 0x81 with
    // it stopped.
    command->SetInt(value | kLearningRequested | (turning ? kEngineTurning : 0));
    // Modules without FamilyHighVariant store at the start of the learning; those with it store in
    // TimerAcqTimer, once the learning has ended.
    if (!serial_.Identity.FamilyHighVariant)
        ButtonSaveInMemoryClick(nullptr);
}

void TFormMain::LearningStatus(int status) {
    // The step display is redone only when the byte changes, while the phase below is examined on
    // every call.
    if (status != LastStatusByte) {
        showStepLabelsPlain(components_);
        auto* byMap = component<controls::TZulCheckBox>(QStringLiteral("AnticipoConMappa"));
        auto* map = component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"));
        if (map->GridStyle() != controls::gsImage)
            ShowStepRow(status);
        else if (byMap && !byMap->Checked())
            markStepLabel(components_, status & 0x0F);
        LastStatusByte = status;
    }
    if (!serial_.LearningActive)
        return;
    // The high four bits are the phase, so 0x53 is phase 5 whatever its step. Phases not listed
    // leave the panel's text as it is.
    switch (status >> 4) {
        case 1:
            statusBarMain_->SetPanelText(kLearningPanel, QStringLiteral("Acq. on"));
            break;
        case 2:
        case 3:
        case 4:
            statusBarMain_->SetPanelText(kLearningPanel, QStringLiteral("Working"));
            break;
        case 5:
            // The poll decodes the byte several times per packet: a restart would keep the
            // timer from ever firing.
            if (!timerAcq_->isActive())
                timerAcq_->start();
            statusBarMain_->SetPanelText(kLearningPanel, QString());
            break;
        case 6:
            // Once this is cleared, repeated reports of the failure return early, and a timer
            // already started by phase 5 finds nothing to finish.
            serial_.LearningActive = false;
            offerLearning();
            statusBarMain_->SetPanelText(kLearningPanel, QStringLiteral("Failed"));
            break;
        default:
            break;
    }
}

void TFormMain::TimerAcqTimer() {
    timerAcq_->stop();
    if (!serial_.LearningActive)
        return;
    serial_.LearningActive = false;
    offerLearning();
    // The reload is asked for before PlotLearnedTeeth, which reads the two period vectors;
    // otherwise the plot could show the wheel learned before.
    for (const QStringView name :
         {u"RisoluzioneTimer", u"PeriodoDentiAppresi", u"PeriodoFrontiAppresi"})
        serial_.Value(name)->ForceReload();
    if (serial_.Identity.FamilyHighVariant)
        ButtonSaveInMemoryClick(nullptr);
    PlotLearnedTeeth();
    update();
}

bool TFormMain::advanceActive() const {
    return (serial_.ValueAs<TZulPacketData>(u"Flags")->GetInt() & kAdvancingFlag) != 0;
}

// One flag decides both states: while the module's advance is active the button is disabled and
// unselected, even after a learning has ended.
void TFormMain::offerLearning() {
    const bool offered = !advanceActive();
    auto* play = component<controls::TButtonImage>(QStringLiteral("ButtonImagePlay"));
    play->setEnabled(offered);
    play->SetSelected(offered);
}

// Rebuilds the wave from the module's values instead of just widening the axis, so the cursors go
// back to their starting places as well.
void TFormMain::ButtonImageFullVaweClick() {
    PlotLearnedTeeth();
}

void TFormMain::PlotLearnedTeeth() {
    // This empties the chart's cursor series too, which is why the cursors are drawn again at the
    // end if they are ticked.
    for (const auto& series : chartDrt_->Series())
        series->Clear();
    scope::TZulLineSeries& wave = *LineSeriesList.front();
    scope::LearnedWaveBuilder builder(
        component<controls::TZulCheckBox>(QStringLiteral("ZulCheckBoxUsaFronteFonicaComeRif"))
            ->Checked(),
        wave.GraphFactor);
    auto* periods = serial_.ValueAs<TZulMatrix>(u"PeriodoDentiAppresi");
    auto* edges = serial_.ValueAs<TZulMatrix>(u"PeriodoFrontiAppresi");
    // A failed read ends the plot here: the teeth added so far are shown, but the axis, the
    // resolution edit and the cursor positions keep their values.
    const auto failed = [&](const char* text) {
        // What was read stays drawn.
        wave.Series.SetPoints(builder.Times(), builder.Levels());
        chartDrt_->Replot();
        platform::showMessage(QString::fromLatin1(text), QCoreApplication::applicationName(),
                              platform::MessageIcon::Stop);
    };
    // The period vector sets the number of teeth; the edge vector is read at the same rows and so
    // must have at least as many.
    for (int row = 0; row < periods->RowCount(); ++row) {
        double period = 0;
        double edge = 0;
        if (!periods->GetData(period, row, 0))
            return failed("Error reading data from Period Vector (##01) !!!");
        if (!edges->GetData(edge, row, 0))
            return failed("Error reading data from Front Vector (##02) !!!");
        builder.AddTooth(period, edge);
    }
    builder.Finish();
    wave.Series.SetPoints(builder.Times(), builder.Levels());

    using Axis = scope::ScopeChart::Axis;
    // Automatic scaling is switched off first, so that the range set below holds. The left end
    // stays where it is: from a minimum of 0, a window of 120 gives an axis from 0 to 120.
    chartDrt_->SetAutomatic(Axis::Bottom, false);
    const double minimum = chartDrt_->Minimum(Axis::Bottom);
    // A wheel that was never learned gives no window: the axis keeps the one it has, and the
    // edit shows that width rather than one below its own minimum.
    double window = scope::RoundToTen(builder.Total());
    if (window > 0)
        chartDrt_->SetRange(Axis::Bottom, minimum, minimum + window);
    else
        window = chartDrt_->Maximum(Axis::Bottom) - minimum;
    auto* resolution = component<controls::TNumericEdit>(QStringLiteral("EditResolution"));
    resolution->setText(platform::floatToText(window));
    resolution->SetValue(window);
    // The cursors are placed from the axis maximum, so this has to follow SetRange. The saved
    // copies are set as well, or the next zoom would bring back positions from the previous wave.
    const scope::CursorPair cursors = scope::StartingCursors(chartDrt_->Maximum(Axis::Bottom));
    CursorX1 = SavedX1 = cursors.x1;
    CursorX2 = SavedX2 = cursors.x2;
    if (component<QCheckBox>(QStringLiteral("CheckBoxCursori"))->isChecked())
        DrawCursors();
    chartDrt_->Replot();
}

}  // namespace app
