#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <array>

#include "controls/entry/NumericEdit.h"
#include "device/modules/TSerialDataModule.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/values/TZulPacketData.h"
#include "platform/Dialogs.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionFormat.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/TFormGraficoScope.h"

namespace scope {

namespace {

// Shows the loading panel for one load and hides it on every way out.
class LoadingPanel {
public:
    LoadingPanel(QFrame& panel, const QString& caption) : panel_(panel) {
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
    ~LoadingPanel() { hide(); }
    LoadingPanel(const LoadingPanel&) = delete;
    LoadingPanel& operator=(const LoadingPanel&) = delete;

    void progress(std::size_t done, std::size_t total) {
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
    QProgressBar& bar() const {
        return *panel_.findChild<QProgressBar*>(QStringLiteral("ProgressBarLoadData"));
    }

    QFrame& panel_;
};

// The points of one trace, gathered in file order and handed over whole.
struct TracePoints {
    QVector<double> xs;
    QVector<double> ys;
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
    if (!chosen)
        return;
    zoom_.Reset();
    ChartDrt->SetAutomatic(ScopeChart::Axis::Bottom, false);
    ChartDrt->SetRange(ScopeChart::Axis::Bottom, 0, EditResolution->GetValue());
    ChartDrt->SetRange(ScopeChart::Axis::Left, 0, ChartDrt->Maximum(ScopeChart::Axis::Left));
    CurrentFileName = *chosen;
    setWindowTitle(texts.GetString(::texts::scopeWindow::kCaption, 0) + QStringLiteral(" - ") +
                   CurrentFileName);
    LoadAcquisitionFile();
    SeriesCursorePos->SetActive(CheckCursori->isChecked());
    SeriesCursoreNeg->SetActive(CheckCursori->isChecked());
    if (CheckCursori->isChecked())
        DrawCursors();
}

void TFormGraficoScope::clearChart() {
    ClearMarkers();
    ResetMarkers();
    traceList_.clear();
    TraceNames.clear();
}

void TFormGraficoScope::LoadAcquisitionFile() {
    clearChart();
    traceSettings_->Reload();
    LoadingPanel panel(*PanelLoad,
                       context_.texts.GetString(::texts::scopeWindow::kLoadingAcquisition, 0));
    const AcquisitionReadResult read = ReadAcquisitionFile(CurrentFileName);
    if (!read) {
        QString message = QString::fromLatin1(kBadAcquisition);
        if (read.error != AcquisitionReadError::NoSeries)
            message += u'\n' + QString::fromStdString(read.reason);
        panel.hide();
        showStop(message);
        return;
    }
    fillChart(read.model,
              [&panel](std::size_t done, std::size_t total) { panel.progress(done, total); });
    panel.hide();
    finishLoad();
}

void TFormGraficoScope::ShowAcquisition(const AcquisitionModel& model) {
    clearChart();
    traceSettings_->Reload();
    fillChart(model, [](std::size_t, std::size_t) {});
    finishLoad();
}

void TFormGraficoScope::fillChart(const AcquisitionModel& model,
                                  const std::function<void(std::size_t, std::size_t)>& progress) {
    // The trace of each channel a trace is drawn for; a channel listed twice feeds its first.
    std::array<int, kLastChannel + 1> traceOfChannel;
    traceOfChannel.fill(-1);
    for (const AcquisitionSeriesEntry& entry : model.series) {
        std::unique_ptr<TZulLineSeries> trace = createTrace(entry.channel, false);
        if (!trace)
            continue;
        if (traceOfChannel[std::size_t(entry.channel)] < 0)
            traceOfChannel[std::size_t(entry.channel)] = int(traceList_.size());
        traceList_.push_back(std::move(trace));
        TraceNames.push_back(QString::fromStdString(entry.name));
    }

    std::vector<TracePoints> points(traceList_.size());
    std::vector<double> fileFactors;
    std::vector<double> graphFactors;
    for (const auto& trace : traceList_) {
        fileFactors.push_back(EffectiveFactor(trace->FileFactor));
        graphFactors.push_back(EffectiveFactor(trace->GraphFactor));
    }
    const std::size_t samples = model.sampleCount();
    for (std::size_t sample = 0; sample < samples; ++sample) {
        progress(sample, samples);
        const double seconds = model.timeOf(sample) * 0.001;
        for (const AcquisitionEntry& entry : model.entriesOf(sample)) {
            if (entry.isMarker()) {
                AddMarkerTime(seconds, 0);
                continue;
            }
            if (entry.channel < 0 || entry.channel > kLastChannel)
                continue;
            const int k = traceOfChannel[std::size_t(entry.channel)];
            if (k < 0)
                continue;
            const auto index = std::size_t(k);
            const double value = entry.value / fileFactors[index];
            const double drawn = traceList_[index]->BitMask != 0 ? (value > 0 ? 1 : 0) : value;
            points[index].xs.push_back(seconds);
            points[index].ys.push_back(drawn / graphFactors[index]);
        }
    }
    for (std::size_t k = 0; k < traceList_.size(); ++k)
        traceList_[k]->Series.SetPoints(points[k].xs, points[k].ys);
}

void TFormGraficoScope::finishLoad() {
    RedrawMarkers();
    enableMarkerNavigation(!markerTimes_.empty());
    CurrentMarker = -1;
    for (const auto& series : ChartDrt->Series()) {
        if (series->Count() == 0)
            series->SetActive(false);
    }
    ChartDrt->Replot();
}

std::unique_ptr<TZulLineSeries> TFormGraficoScope::createTrace(int channel, bool importing) {
    const PacketSourceLookup sources = [this](QStringView name) {
        return context_.serial.ValueAs<TZulPacketData>(name);
    };
    return CreateTrace(channel, *traceSettings_, *ChartDrt, sources, importing);
}

void TFormGraficoScope::enableMarkerNavigation(bool enabled) {
    for (const char* name : {"ButtonPrevMarker", "ButtonNextMarker"})
        component(QString::fromLatin1(name))->setEnabled(enabled);
    menuItem(QStringLiteral("MenuMarker")).setEnabled(enabled);
}

}  // namespace scope
