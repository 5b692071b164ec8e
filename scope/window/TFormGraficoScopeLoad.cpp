/*
 * Turns an acquisition into traces and markers on the chart, either from a file the user picks or
 * from a model already in memory. Both routes run the same steps in the same order: empty the
 * chart, reload the trace settings, fill in traces and points, then finish with markers and one
 * replot. The file route adds the loading panel and a message for a file that cannot be read.
 * Cursor bars are switched on again last, since finishing a load turns off series without points.
 */
#include <qcustomplot.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <array>

#include "controls/entry/numeric/NumericEdit.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/Dialogs.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionFormat.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/files/SeriesChannels.h"
#include "scope/files/TXmlServer.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

namespace {

// Most factors are 1, and a division costs more than the rest of a point's filling: skipped
// where it cannot change the value.
double divided(double value, double factor) {
    return factor == 1 ? value : value / factor;
}

// Shows the loading panel for one load and hides it on every way out.
class LoadingPanel {
public:
    // The panel must contain both the progress bar and the label, as the lookups are dereferenced
    // without a test.
    LoadingPanel(QFrame& panel, const QString& caption)
        : panel_(panel),
          bar_(*panel.findChild<QProgressBar*>(QStringLiteral("ProgressBarLoadData"))) {
        panel.raise();
        panel.show();
        bar().setRange(0, 100);
        bar().setValue(0);
        panel.findChild<QLabel*>(QStringLiteral("LabelLoading"))->setText(caption);
        // The one synchronous paint: the load blocks until it is done.
        panel.repaint();
        // The bar follows the load without painting itself in between.
        bar().setUpdatesEnabled(false);
    }
    // Runs after an explicit hide() too; the second call repeats settings already in place.
    ~LoadingPanel() { hide(); }
    LoadingPanel(const LoadingPanel&) = delete;
    LoadingPanel& operator=(const LoadingPanel&) = delete;

    void progress(std::size_t done, std::size_t total) {
        // An empty load counts as complete, which also avoids dividing by zero. Whole percents are
        // cut, not rounded: 499 of 2000 gives 24. The bar is thus set about a hundred times at
        // most, however many samples there are.
        const int percent = total == 0 ? 100 : int(done * 100 / total);
        if (percent != bar().value())
            bar().setValue(percent);
    }
    void hide() {
        bar().setUpdatesEnabled(true);
        panel_.lower();
        panel_.hide();
    }

private:
    // Asked for at every sample of a load: looked up once.
    QProgressBar& bar() const { return bar_; }

    QFrame& panel_;
    QProgressBar& bar_;
};

}  // namespace

std::optional<QString> TFormGraficoScope::chooseAcquisition(qint32 title, qint32 filter) {
    platform::FileDialogRequest request;
    request.caption = context_.texts.GetString(title, 0);
    request.filter = context_.texts.GetString(filter, 0);
    request.initialFolder = FileFolder;
    const auto chosen = platform::Seam<platform::Dialogs>::get().openFile(request);
    if (!chosen)
        return std::nullopt;
    return chosen->fileName;
}

void TFormGraficoScope::ButtonLoadFileClick() {
    TextSource& texts = context_.texts;
    const std::optional<QString> chosen = chooseAcquisition(
        ::texts::scopeWindow::kLoadAcquisitionTitle, ::texts::scopeWindow::kLoadAcquisitionFilter);
    // Left before anything is touched, so cancelling keeps the chart, zoom and title as they were.
    if (!chosen)
        return;
    zoom_.Reset();
    ChartDrt->SetAutomatic(ScopeChart::Axis::Bottom, false);
    ChartDrt->SetRange(ScopeChart::Axis::Bottom, 0, EditResolution->GetValue());
    // Keeps the top of the value axis and moves its foot to zero: a range of -5 to 40 becomes 0 to
    // 40.
    ChartDrt->SetRange(ScopeChart::Axis::Left, 0, ChartDrt->Maximum(ScopeChart::Axis::Left));
    // LoadAcquisitionFile takes its path from this field, so it must be set before the call.
    CurrentFileName = *chosen;
    setWindowTitle(texts.GetString(::texts::scopeWindow::kCaption, 0) + QStringLiteral(" - ") +
                   CurrentFileName);
    LoadAcquisitionFile();
    showCursorsAsTicked();
}

void TFormGraficoScope::showCursorsAsTicked() {
    // The load leaves cursor bars without points inactive.
    SeriesCursorePos->SetActive(CheckCursori->isChecked());
    SeriesCursoreNeg->SetActive(CheckCursori->isChecked());
    if (CheckCursori->isChecked())
        DrawCursors();
}

void TFormGraficoScope::clearChart() {
    ClearMarkers();
    ResetMarkers();
    // Empties the series while the traces still exist; FreeTraces may drop them only afterwards.
    ClearTraces();
    FreeTraces();
}

void TFormGraficoScope::LoadAcquisitionFile() {
    // Declared first and so destroyed last: it spans the clearing, the filling and finishLoad, on
    // the error path too.
    const ScopeChart::LegendBatch legend(*ChartDrt);
    clearChart();
    traceSettings_->Reload();
    LoadingPanel panel(*PanelLoad,
                       context_.texts.GetString(::texts::scopeWindow::kLoadingAcquisition, 0));
    const TXmlServer server(CurrentFileName);
    const AcquisitionReadResult& read = server.Document();
    // The chart has been cleared by now, so an unreadable file leaves it empty.
    if (!read) {
        QString message = QString::fromLatin1(kBadAcquisition);
        if (read.error != AcquisitionReadError::NoSeries)
            message += u'\n' + QString::fromStdString(read.reason);
        // Hidden before the message, so that the loading panel does not stay up while the user
        // reads it.
        panel.hide();
        showStop(message);
        return;
    }
    fillChart(server.Root(),
              [&panel](std::size_t done, std::size_t total) { panel.progress(done, total); });
    panel.hide();
    finishLoad();
}

// Keep its steps matched with LoadAcquisitionFile. It leaves the file name, the title and the
// cursor bars to the caller.
void TFormGraficoScope::ShowAcquisition(const AcquisitionModel& model) {
    const ScopeChart::LegendBatch legend(*ChartDrt);
    clearChart();
    traceSettings_->Reload();
    fillChart(model, [](std::size_t, std::size_t) {});
    finishLoad();
}

void TFormGraficoScope::fillChart(const AcquisitionModel& model,
                                  const std::function<void(std::size_t, std::size_t)>& progress) {
    // The trace of each channel a trace is drawn for.
    std::array<int, kLastChannel + 1> traceOfChannel;
    // -1 marks a channel without a trace; its entries are skipped in both passes below.
    traceOfChannel.fill(-1);
    for (const AcquisitionSeriesEntry& entry : FirstEntryOfEachChannel(model.series)) {
        if (!CreateTrace(entry.channel, false))
            continue;
        // A new trace is appended, so its index is the last one. If channels 3 and 7 are shown in
        // that order, slot 3 holds 0 and slot 7 holds 1. TraceNames grows in step with the traces.
        traceOfChannel[std::size_t(entry.channel)] = int(traceList_.size()) - 1;
        TraceNames.push_back(QString::fromStdString(entry.name));
    }

    // Each trace's points are counted first and then written once, in file order, into storage
    // of their final size: growing them point by point would copy them and take fresh memory
    // several times over, and a two-hour file holds most of a million.
    const auto traceOf = [&traceOfChannel](const AcquisitionEntry& entry) {
        // Tested before the cast: a negative channel would become a huge index.
        if (entry.channel < 0 || entry.channel > kLastChannel)
            return -1;
        return traceOfChannel[std::size_t(entry.channel)];
    };
    const std::size_t samples = model.sampleCount();
    std::vector<qsizetype> counts(traceList_.size(), 0);
    for (std::size_t sample = 0; sample < samples; ++sample) {
        for (const AcquisitionEntry& entry : model.entriesOf(sample)) {
            if (const int k = traceOf(entry); k >= 0)
                ++counts[std::size_t(k)];
        }
    }
    std::vector<QVector<QCPGraphData>> points(traceList_.size());
    std::vector<double> fileFactors;
    std::vector<double> graphFactors;
    std::vector<bool> bits;
    for (std::size_t k = 0; k < traceList_.size(); ++k) {
        // The count may exceed what is written, as the second pass also skips markers, but it
        // cannot fall short.
        points[k].reserve(counts[k]);
        fileFactors.push_back(EffectiveFactor(traceList_[k]->FileFactor));
        graphFactors.push_back(EffectiveFactor(traceList_[k]->GraphFactor));
        bits.push_back(traceList_[k]->BitMask != 0);
    }
    for (std::size_t sample = 0; sample < samples; ++sample) {
        progress(sample, samples);
        // Sample times are in milliseconds and the chart's axis is in seconds: 2500 becomes 2.5.
        const double seconds = model.timeOf(sample) * 0.001;
        for (const AcquisitionEntry& entry : model.entriesOf(sample)) {
            // A marker entry gives a time and no point; kind 0 files it as a manual marker.
            if (entry.isMarker()) {
                AddMarkerTime(seconds, 0);
                continue;
            }
            const int k = traceOf(entry);
            if (k < 0)
                continue;
            const auto index = std::size_t(k);
            // The file factor comes off first, then the graph factor: 250 with factors 10 and 5
            // gives 25 and is drawn at 5. A trace with a bit mask is reduced in between to 1 for a
            // positive value and 0 otherwise; the mask itself is not applied here. The legend
            // multiplies by the graph factor again to show the user's value.
            const double value = divided(entry.value, fileFactors[index]);
            const double drawn = bits[index] ? (value > 0 ? 1 : 0) : value;
            points[index].emplaceBack(seconds, divided(drawn, graphFactors[index]));
        }
    }
    for (std::size_t k = 0; k < traceList_.size(); ++k)
        traceList_[k]->Series.SetPoints(points[k]);
}

void TFormGraficoScope::finishLoad() {
    // Comes before the loop below, so that marker bars have their points when empty series are
    // turned off.
    RedrawMarkers();
    enableMarkerNavigation(!markerTimes_.empty());
    CurrentMarker = -1;
    for (const auto& series : ChartDrt->Series()) {
        if (series->Count() == 0)
            series->SetActive(false);
    }
    ChartDrt->Replot();
}

// The buttons and the marker menu change together, so neither offers navigation when a load
// brought no markers.
void TFormGraficoScope::enableMarkerNavigation(bool enabled) {
    for (const char* name : {"ButtonPrevMarker", "ButtonNextMarker"})
        component(QString::fromLatin1(name))->setEnabled(enabled);
    menuItem(QStringLiteral("MenuMarker")).setEnabled(enabled);
}

}  // namespace scope
