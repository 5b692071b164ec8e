#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "scope/chart/ArrowAutoRepeat.h"
#include "scope/chart/CursorRules.h"
#include "scope/recording/LiveView.h"
#include "scope/traces/TraceList.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class TSerialDataModule;
class TextSource;

namespace controls {
class TButtonImage;
class TNumericEdit;
}  // namespace controls

namespace scope {

class AcquisitionModel;
class AcquisitionRecorder;
class ChartSeries;
class ScopeChart;
class TraceDialog;
class TraceSettings;

// The oscilloscope window: a chart of traces over time, fed live from the status poll while a
// recording runs. Run starts a recording and the live view, Stop ends both, Save writes the last
// recording; the window prints and saves its chart as a picture, and its trace dialog sets how
// the traces look. It tells the main window through WM_SCOPE_EVENT: code 3 toggles the
// recording, code 6 says the window was closed.
class TFormGraficoScope final : public QMainWindow, public LiveView {
    Q_OBJECT
    Q_INTERFACES(scope::LiveView)

public:
    struct Context {
        // Its packet data feed the traces; its link decides whether Run may start.
        TSerialDataModule& serial;
        AcquisitionRecorder& recorder;
        TextSource& texts;
        // Owner of the window and receiver of its messages.
        QWidget& mainWindow;
        // A tab-separated file to import; empty for none.
        QString fileName;
    };

    static constexpr int kAreaWidth = 968;
    static constexpr int kAreaHeight = 687;
    static constexpr int kChartPanelHeight = 489;
    static constexpr qint64 kToggleRecordingCode = 3;
    static constexpr qint64 kClosedCode = 6;
    static constexpr char kSettingsNotCreated[] =
        "Error: It's impossible to create the oscilloscope ini file!";
    static constexpr char kBadAcquisition[] =
        "Bad acquisition File! \nIt's impossible to continue!";
    static constexpr char kNoSettingsToConvert[] =
        "Error: It's impossible to read the parameters ini file!";
    static constexpr char kNotEnoughMemory[] = "not enough memory";
    static constexpr char kNoImportFile[] = "Error: the file doesn't exist!";
    static constexpr char kBadImportFormat[] = "Error: bad file format!";
    static constexpr double kCursorStep = 0.02;
    static constexpr double kRepeatStep = 0.2;

    explicit TFormGraficoScope(Context context);
    ~TFormGraficoScope() override;

    template <class T = QWidget>
    T* component(const QString& name) const {
        return findChild<T*>(name);
    }

    void ApplyLanguage();
    void SetAutoRange(bool on);
    void SetAutoMarker(bool on);
    // The hidden automatic-markers box: its state is all it holds.
    void CheckAutoMarkerClick();
    void SetTimeWindow(double seconds);
    void SetTimeUnit(int index);

    // --- LiveView
    bool Running() const override { return running_; }
    // One live sample of every trace; runs inside the poll's connection lock, so it only
    // appends, scrolls and queues one replot.
    void RefreshLiveView() override;
    void StopLiveView() override;

    // --- Handlers
    void ButtonRunStopClick();
    void ButtonEsciClick();
    void ButtonPrintClick();
    void ButtonEsportaClick();
    void ButtonSaveFileClick();
    void CheckLegendClick();
    void MenuLegendaClick();
    void CheckAutoRangeClick();
    void MenuAutorangeClick();
    void EditMinRangeKeyPress();
    void EditResolutionKeyPress();
    void FormResize();
    void FormShow();
    // The window hides: the recording it runs ends, the check states are stored, the traces go.
    void FormClose();

    // --- Traces
    // Without `namesOnly`: the traces of channels 1 to 11 that their sections show, replacing
    // any before. With it: only the sections the trace dialog lists, into DialogTraceNames.
    void CreateTraces(bool namesOnly);
    // False for a channel without a trace, and for a hidden one unless an import runs.
    bool CreateTrace(int channel, bool namesOnly);
    // Appends a trace made on ChartDrt to the traces.
    void AddTrace(std::unique_ptr<TZulLineSeries> trace);
    // Every series of the chart, bars and the marker triangle included, loses its points and its
    // legend entry: nothing of the last chart is left to draw or to stretch a range.
    void ClearTraces();
    void FreeTraces();
    QStringList DialogTraceNames;

    // --- Markers and cursors
    void ResetMarkers();
    void ClearMarkers();
    void AddMarkerTime(double seconds, int kind);
    void RedrawMarkers();
    void DrawCursors();
    void ActionAddMarkerExecute();
    void ActionRimuoviCursoreExecute();
    void UpdateCursorLegend();
    // The value the legend shows at sample `index` of a trace, in the user's units, and the
    // difference from `index1` to `index2`; nothing where the trace has no such sample.
    std::optional<double> ValueAtCursor(const TZulLineSeries& trace, int index) const;
    std::optional<double> DeltaAtCursors(const TZulLineSeries& trace, int index1, int index2) const;
    void ShowMarker();
    void ActionNextMarkerExecute();
    void ActionPreviousMarkerExecute();
    void MenuRimuoviMarkerClick();

    // --- Cursors and zoom
    void CheckCursoriClick();
    // `tag`: 0 X1, 1 X2, 2 both (the delta button).
    void ButtonCursorX1Click(int tag);
    void ChartDrtClick(double x);
    void ChartDrtClickLegend();
    void ChartDrtUndoZoom();
    void ButtonImageDecreaseClick();
    void ButtonImageIncreaseClick();
    // `up`: the increase arrow was pressed.
    void ButtonImageDecreaseMouseDown(bool up);
    // Any release of an arrow, inside or outside: the holding ends.
    void ButtonImageReleased();
    void TimerRepeatButtonTimer();
    // The arrows' step and their repeat while held.
    ArrowAutoRepeat& Arrows() const { return *arrows_; }
    void ActionZoomInExecute();
    void ActionZoomOutExecute();
    void ActionUndoZoomExecute();

    // --- Files
    void ButtonLoadFileClick();
    void LoadAcquisitionFile();
    // Draws an acquisition already read, as LoadAcquisitionFile draws the file it reads.
    void ShowAcquisition(const AcquisitionModel& model);
    void ImportTextFile(const QString& fileName);
    void MenuXlmToExcelClick();
    // Puts a converted spreadsheet on the disk; a test puts a failing write in its place.
    std::function<platform::FileWriteResult(const QString& path,
                                            const platform::FileWriter& writer)>
        WriteSpreadsheetFile = [](const QString& path, const platform::FileWriter& writer) {
            return platform::writeFileAtomically(path, writer);
        };

    // --- State
    const OwnedTraces& TraceList() const { return traceList_; }
    TraceSettings& Settings() const { return *traceSettings_; }
    const QString& TraceSettingsPath() const;
    const std::vector<double>& MarkerTimes() const { return markerTimes_; }
    // Parallel to MarkerTimes: 0 manual, 1 automatic, 2 module marker.
    const std::vector<int>& MarkerKinds() const { return markerKinds_; }
    const QString& RunCaption() const { return runCaption_; }
    const QString& StopCaption() const { return stopCaption_; }
    QString FileFolder;
    QString CurrentFileName;
    int TimeUnit = 0;
    double TimeWindow = 0;
    double ElapsedSeconds = 0;
    std::uint32_t RunStartTick = 0;
    int MarkerTop = 0;
    int MarkerBottom = 0;
    bool MarkerRequested = false;
    int CurrentMarker = -1;
    bool AutoRange = false;
    bool AutoMarker = false;
    double CursorX1 = 1.0;
    double CursorX2 = 10.0;
    double SavedX1 = 1.0;
    double SavedX2 = 10.0;
    scope::ActiveCursor ActiveCursor = scope::ActiveCursor::X1;
    bool LegendClicked = false;
    bool Importing = false;
    // The Series names of the loaded traces, in the order of the traces.
    QStringList TraceNames;
    const ZoomSteps& Zoom() const { return zoom_; }
    int ChartPanelHeight = kChartPanelHeight;

    // --- Controls
    ScopeChart* ChartDrt = nullptr;
    ChartSeries* SeriesMarkersPos = nullptr;
    ChartSeries* SeriesMarkersNeg = nullptr;
    ChartSeries* SeriesCursorePos = nullptr;
    ChartSeries* SeriesCursoreNeg = nullptr;
    ChartSeries* SeriesAutoMarkersPos = nullptr;
    ChartSeries* SeriesAutoMarkersNeg = nullptr;
    ChartSeries* SeriesEcuMarkersPos = nullptr;
    ChartSeries* SeriesEcuMarkersNeg = nullptr;
    ChartSeries* MarkersMarker = nullptr;
    QFrame* PanelChart = nullptr;
    QFrame* PanelBottom = nullptr;
    QFrame* PanelLoad = nullptr;
    QFrame* PanelArrows = nullptr;
    TraceDialog* PanelTracce = nullptr;
    controls::TButtonImage* ButtonRunStop = nullptr;
    controls::TButtonImage* ButtonSaveFile = nullptr;
    controls::TButtonImage* ButtonLoadFile = nullptr;
    controls::TButtonImage* ButtonPrint = nullptr;
    controls::TButtonImage* ButtonEsporta = nullptr;
    controls::TButtonImage* ButtonEsci = nullptr;
    controls::TNumericEdit* EditMinRange = nullptr;
    controls::TNumericEdit* EditMaxRange = nullptr;
    controls::TNumericEdit* EditResolution = nullptr;
    QCheckBox* CheckAutoRange = nullptr;
    QCheckBox* CheckLegend = nullptr;
    QCheckBox* CheckCursori = nullptr;
    QCheckBox* CheckAutoMarker = nullptr;
    QTimer* TimerRepeatButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildChart(QWidget& area);
    void buildBottomPanel(QWidget& area);
    void buildMenus();
    QAction& menuItem(const QString& name) const;
    void openTraceSettings();
    void placeOnScreen();
    // The commands that a running live view locks: the file commands, print, export and exit.
    void enableFileCommands(bool enabled);
    void stopLiveView();
    void startLiveView();
    void sendScopeEvent(qint64 code);
    void showStop(const QString& text);
    // Replaces the traces and markers by an empty chart, as loading and importing start.
    void clearChart();
    // The traces of an acquisition's Series with their points, and its markers' times.
    void fillChart(const AcquisitionModel& model,
                   const std::function<void(std::size_t done, std::size_t total)>& progress);
    // Marker bars, navigation and the inactive empty series, once the points are in.
    void finishLoad();
    // The acquisition file the user picks in `FileFolder`; nothing when cancelled.
    std::optional<QString> chooseAcquisition(qint32 title, qint32 filter);
    void enableMarkerNavigation(bool enabled);
    // The shown marker's triangle at the foot of its bar, inside the plot; nothing when no
    // marker is shown.
    void placeMarkerTriangle();
    // As a load ends: the cursor bars shown as "Cursori" is ticked, drawn when it is.
    void showCursorsAsTicked();
    void connectCursorControls();
    void showActiveCursor();
    // Sample `index` of a trace times its graph factor; nothing for no sample.
    std::optional<double> userValueAt(const TZulLineSeries& trace, int index) const;
    // Cut to hundredths for a trace whose file values carry decimals.
    double legendValue(const TZulLineSeries& trace, double value) const;
    void stepCursors(bool up, double step);
    void applyZoomStep(ZoomSteps::Step step);
    void applyEditRange();
    std::vector<ChartSeries*> markerBarsOfKind(int kind) const;

    Context context_;
    std::unique_ptr<TraceSettings> traceSettings_;
    OwnedTraces traceList_;
    std::vector<double> markerTimes_;
    std::vector<int> markerKinds_;
    QString runCaption_;
    QString stopCaption_;
    bool running_ = false;
    bool closed_ = false;
    ZoomSteps zoom_;
    std::unique_ptr<ArrowAutoRepeat> arrows_;
};

}  // namespace scope
