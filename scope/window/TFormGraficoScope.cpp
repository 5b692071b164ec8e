/*
 * Builds the oscilloscope window in code and keeps its controls, menus and chart in step. The
 * constructor creates the widgets, places the window, sets the texts and start values, opens the
 * trace settings and last imports a file if one was given. Buttons and menu items of the same
 * command lead to the same handler, and a setting shown twice, as a check box and as a menu item,
 * is changed through one function that updates both. Many widgets and all menu actions are found
 * again by object name, so a renamed object must be renamed wherever it is looked up.
 */
#include "scope/window/TFormGraficoScope.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <cmath>
#include <utility>

#include "controls/entry/numeric/NumericEdit.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "platform/system/Dialogs.h"
#include "platform/text/NumberText.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/recording/AcquisitionRecorder.h"
#include "scope/traces/TraceDialog.h"
#include "scope/traces/TraceSettings.h"
#include "scope/window/ScopePlacement.h"

namespace scope {

namespace {

namespace scopeTexts = ::texts::scopeWindow;

constexpr int kChartMargin = 6;
// Three rows: the commands, the cursor and marker buttons, and beneath them the free row in
// which the arrows stand under the cursor they drive.
constexpr int kBottomHeight = 180;
// Buttons are 51 pixels high, so the first row ends at 55 and the cursor row, from 66, ends at
// 117. The arrow panel takes 121 to 176, which still fits into the 180 of kBottomHeight.
constexpr int kCursorRowTop = 66;
constexpr int kArrowRowTop = 121;
constexpr QSize kButtonSize(91, 51);
constexpr QSize kArrowSize(45, 51);

// The parent owns the new widget and frees it, so the reference is good for as long as the parent
// lives. The name is the key for later lookups.
template <typename Widget>
Widget& place(QWidget& parent, const QString& name, const QRect& bounds) {
    auto* widget = new Widget(&parent);
    widget->setObjectName(name);
    widget->setGeometry(bounds);
    return *widget;
}

controls::TButtonImage& placeButton(QWidget& parent, const char* name, QPoint at) {
    auto& button =
        place<controls::TButtonImage>(parent, QString::fromLatin1(name), QRect(at, kButtonSize));
    controls::setButtonFaces(button, QStringLiteral("button-91x51"));
    button.SetCaptionCenter(true);
    button.SetCaptionTop(16);
    return button;
}

// A button without caption: its faces carry the symbol, greyed while it is disabled.
void placeSymbolButton(QWidget& parent, const char* name, QPoint at, QSize size,
                       const char* faces) {
    auto& button =
        place<controls::TButtonImage>(parent, QString::fromLatin1(name), QRect(at, size));
    controls::setSymbolButtonFaces(button, QString::fromLatin1(faces));
}

controls::TNumericEdit& placeRangeEdit(QWidget& parent, const char* name, QPoint at) {
    auto& edit =
        place<controls::TNumericEdit>(parent, QString::fromLatin1(name), QRect(at, QSize(70, 26)));
    edit.SetSkinStyle(controls::asShape);
    return edit;
}

}  // namespace

// The base class reads context.mainWindow before context is moved into context_, and the settings
// path is taken from context_, not from the emptied parameter. context_ must therefore stay
// declared before traceSettings_.
TFormGraficoScope::TFormGraficoScope(Context context)
    : QMainWindow(&context.mainWindow, Qt::Tool),
      context_(std::move(context)),
      traceSettings_(
          std::make_unique<TraceSettings>(TraceSettings::PathIn(context_.serial.DataFolder()))) {
    setObjectName(QStringLiteral("FormGraficoScope"));
    setWindowTitle(QStringLiteral("Grafico"));
    // Everything below works on the widgets made here, and placeOnScreen needs the size that build
    // gives the window.
    build();
    placeOnScreen();
    ApplyLanguage();
    ResetMarkers();
    enableMarkerNavigation(false);
    SetTimeWindow(30.0);
    SetTimeUnit(0);
    // Besides clearing the two check marks, this puts the start values of the range edits, 0 to
    // 15, on the left axis.
    SetAutoRange(false);
    // With neither a file to show nor an unsaved recording there is nothing to save yet, so the
    // button and its menu item are both disabled.
    if (context_.fileName.isEmpty() && !context_.recorder.HoldsUnsavedDocument()) {
        ButtonSaveFile->setEnabled(false);
        menuItem(QStringLiteral("MenuSalva")).setEnabled(false);
    }
    // Comes after ApplyLanguage, so that a failure message carries the translated caption, and
    // before the import, so that the settings are filled in by then.
    openTraceSettings();
    // The check box was ticked while it was being built, which does not run CheckLegendClick, so
    // the menu item is brought in line here.
    menuItem(QStringLiteral("MenuLegenda")).setChecked(CheckLegend->isChecked());
    PanelLoad->lower();
    PanelLoad->hide();
    FormResize();
    connectCursorControls();
    // The import comes last, when the controls, ranges and settings it may touch are all in place.
    if (!context_.fileName.isEmpty())
        ImportTextFile(context_.fileName);
}

TFormGraficoScope::~TFormGraficoScope() {
    // The traces' series belong to the chart, which the widget tree frees after this body.
    FreeTraces();
}

// The order matters: buildMenus connects an item to PanelTracce, which buildChart creates, and the
// menu bar's height is asked for once it has its entries. That height is added so that the client
// area keeps its full kAreaHeight.
void TFormGraficoScope::build() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(area);
    buildChart(*area);
    buildBottomPanel(*area);
    buildMenus();
    resize(kAreaWidth, kAreaHeight + menuBar()->sizeHint().height());
}

void TFormGraficoScope::buildChart(QWidget& area) {
    PanelChart =
        &place<QFrame>(area, QStringLiteral("PanelChart"),
                       QRect(kChartMargin, kChartMargin, kAreaWidth - 18, kChartPanelHeight));
    ChartDrt = &place<ScopeChart>(
        *PanelChart, QStringLiteral("ChartDrt"),
        QRect(kChartMargin, kChartMargin, kAreaWidth - 30, kChartPanelHeight - 12));
    // Adds one bar series to the chart and hands back a pointer to it. The chart owns the series,
    // so the pointers are not to be deleted.
    const auto bars = [this](platform::TColor colour) {
        ChartSeries& series = ChartDrt->AddSeries(ChartSeries::Kind::Bar);
        series.SetColour(colour);
        return &series;
    };
    // Colours are written blue, green, red: kOrange is 0x00A5FF, that is no blue, A5 green and
    // full red.
    constexpr platform::TColor kLightGreen = 0x90EE90;
    constexpr platform::TColor kCyan = 0xFFFF00;
    constexpr platform::TColor kOrange = 0x00A5FF;
    // Bars come in pairs, Pos and Neg, with one colour for both halves. Code that shows or hides
    // one half has to do the same to the other, as SetAutoRange does.
    SeriesMarkersPos = bars(kLightGreen);
    SeriesMarkersNeg = bars(kLightGreen);
    SeriesCursorePos = bars(platform::clWhite);
    SeriesCursoreNeg = bars(platform::clWhite);
    SeriesAutoMarkersPos = bars(kCyan);
    SeriesAutoMarkersNeg = bars(kCyan);
    SeriesEcuMarkersPos = bars(kOrange);
    SeriesEcuMarkersNeg = bars(kOrange);
    MarkersMarker = &ChartDrt->AddSeries(ChartSeries::Kind::Point);
    MarkersMarker->SetColour(0x00FFFF);
    MarkersMarker->SetActive(false);

    PanelLoad = &place<QFrame>(area, QStringLiteral("PanelLoad"), QRect(300, 220, 368, 90));
    PanelLoad->setFrameShape(QFrame::Panel);
    PanelLoad->setAutoFillBackground(true);
    place<QLabel>(*PanelLoad, QStringLiteral("LabelLoading"), QRect(12, 10, 344, 24));
    place<QProgressBar>(*PanelLoad, QStringLiteral("ProgressBarLoadData"), QRect(12, 44, 344, 24));

    // With a file shown the new settings take effect by loading it again.
    const auto applySettings = [this] {
        // Without a file the live traces are recoloured where they stand. ApplyTraceSettings
        // leaves their factors and visibility alone.
        if (CurrentFileName.isEmpty()) {
            ApplyTraceSettings(traceList_, *traceSettings_);
            return TraceDialog::Applied::InPlace;
        }
        LoadAcquisitionFile();
        showCursorsAsTicked();
        return TraceDialog::Applied::ByReloadingTheFile;
    };
    const auto traceNames = [this] {
        // CreateTraces fills this list as it runs, so the list is emptied first; otherwise the
        // names of the previous opening would be listed again.
        DialogTraceNames.clear();
        CreateTraces(true);
        return DialogTraceNames;
    };
    // Created after the chart panel on the same parent, so that it lies above the chart. The
    // callbacks capture this window, and the settings are passed by reference, so both must exist
    // whenever the dialog uses them.
    PanelTracce =
        new TraceDialog(area, {*traceSettings_, context_.texts, [this] { return windowTitle(); },
                               [this] { SaveTraceChecks(traceList_, *traceSettings_); },
                               applySettings, traceNames});
}

void TFormGraficoScope::buildBottomPanel(QWidget& area) {
    PanelBottom = &place<QFrame>(
        area, QStringLiteral("PanelBottom"),
        QRect(kChartMargin, kChartMargin * 2 + kChartPanelHeight, kAreaWidth - 18, kBottomHeight));
    QFrame& bottom = *PanelBottom;
    int left = 4;
    // Places the next button of the top row and moves on by 95 pixels, its width of 91 and a gap
    // of 4. The buttons thus start at 4, 99, 194, 289, 384 and 479, in the order of the calls.
    const auto nextButton = [&bottom, &left](const char* name) -> controls::TButtonImage& {
        controls::TButtonImage& button = placeButton(bottom, name, QPoint(left, 4));
        left += kButtonSize.width() + 4;
        return button;
    };
    ButtonRunStop = &nextButton("ButtonRunStop");
    ButtonSaveFile = &nextButton("ButtonSaveFile");
    ButtonPrint = &nextButton("ButtonPrint");
    ButtonEsporta = &nextButton("ButtonEsporta");
    ButtonEsci = &nextButton("ButtonEsci");
    ButtonLoadFile = &nextButton("ButtonLoadFile");
    ButtonRunStop->OnClick = [this] { ButtonRunStopClick(); };
    ButtonSaveFile->OnClick = [this] { ButtonSaveFileClick(); };
    ButtonPrint->OnClick = [this] { ButtonPrintClick(); };
    ButtonEsporta->OnClick = [this] { ButtonEsportaClick(); };
    ButtonEsci->OnClick = [this] { ButtonEsciClick(); };
    ButtonLoadFile->OnClick = [this] { ButtonLoadFileClick(); };

    // Back to the left edge for the second row, which uses the same step of 95, so its buttons
    // stand exactly beneath those of the first.
    left = 4;
    // Until the cursors first show their times, the buttons name the cursor they stand for.
    for (const auto& [name, cursor] :
         {std::pair{"ButtonCursorX1", u"X1"}, std::pair{"ButtonCursorX2", u"X2"},
          std::pair{"ButtonCursorDeltaX", u"\u0394X"}}) {
        // No pointer to these buttons is kept here. ApplyLanguage finds them by name to set their
        // hints.
        placeButton(bottom, name, QPoint(left, kCursorRowTop))
            .SetCaption(QString::fromUtf16(cursor));
        left += kButtonSize.width() + 4;
    }
    for (const auto& [name, faces] : {std::pair{"ButtonPrevMarker", "marker-previous"},
                                      std::pair{"ButtonNextMarker", "marker-next"}}) {
        placeSymbolButton(bottom, name, QPoint(left, kCursorRowTop), kButtonSize, faces);
        left += kButtonSize.width() + 4;
    }
    PanelArrows = &place<QFrame>(bottom, QStringLiteral("PanelArrows"),
                                 QRect(4, kArrowRowTop, 98, kArrowSize.height() + 4));
    placeSymbolButton(*PanelArrows, "ButtonImageDecrease", QPoint(4, 2), kArrowSize, "arrow-left");
    placeSymbolButton(*PanelArrows, "ButtonImageIncrease", QPoint(51, 2), kArrowSize,
                      "arrow-right");

    // Just right of the six buttons of the top row: 4 + 6 * 95 + 8 = 582. The edits and check
    // boxes are placed relative to this, so a seventh button would move them all along.
    const int editsLeft = 4 + 6 * (kButtonSize.width() + 4) + 8;
    const auto label = [&bottom](const char* name, QPoint at) {
        place<QLabel>(bottom, QString::fromLatin1(name), QRect(at, QSize(84, 18)));
    };
    label("LabelMinRange", QPoint(editsLeft, 4));
    EditMinRange = &placeRangeEdit(bottom, "EditMinRange", QPoint(editsLeft, 24));
    EditMinRange->SetMinValue(-100);
    EditMinRange->SetPrecision(0.01);
    EditMinRange->SetValue(0);
    label("LabelMaxRange", QPoint(editsLeft + 92, 4));
    EditMaxRange = &placeRangeEdit(bottom, "EditMaxRange", QPoint(editsLeft + 92, 24));
    EditMaxRange->SetMaxValue(100);
    EditMaxRange->SetPrecision(0.01);
    EditMaxRange->SetValue(15);
    label("LabelResolution", QPoint(editsLeft + 184, 4));
    EditResolution = &placeRangeEdit(bottom, "EditResolution", QPoint(editsLeft + 184, 24));
    // The time window can be typed from 0.1 to 600, in steps of 0.1; SetTimeWindow cuts the number
    // it shows to the same step.
    EditResolution->SetMaxValue(600);
    EditResolution->SetMinValue(0.1);
    EditResolution->SetPrecision(0.1);
    EditResolution->SetUseUnitLabel(true);
    EditResolution->UnitLabel()->SetCaption(QStringLiteral("sec"));
    EditMaxRange->SetPrevControl(EditMinRange);
    EditResolution->SetPrevControl(EditMaxRange);
    // Wraps a handler so that it runs only for Enter, character 13. A half-typed number therefore
    // does not reach the chart. The handler is moved into the returned function, which outlives
    // this call.
    const auto onEnter = [](std::function<void()> handler) {
        return [handler = std::move(handler)](QWidget&, QChar& key) {
            if (key == QChar(13))
                handler();
        };
    };
    EditMinRange->OnKeyPress = onEnter([this] { EditMinRangeKeyPress(); });
    // Both range edits share one handler, because the axis is always set from the two values
    // together.
    EditMaxRange->OnKeyPress = onEnter([this] { EditMinRangeKeyPress(); });
    EditResolution->OnKeyPress = onEnter([this] { EditResolutionKeyPress(); });

    const auto check = [&bottom](const char* name, QPoint at) {
        return &place<QCheckBox>(bottom, QString::fromLatin1(name), QRect(at, QSize(150, 22)));
    };
    CheckLegend = check("CheckLegend", QPoint(editsLeft, 60));
    CheckLegend->setChecked(true);
    CheckAutoRange = check("CheckAutoRange", QPoint(editsLeft, 86));
    CheckCursori = check("CheckCursori", QPoint(editsLeft + 160, 60));
    CheckAutoMarker = check("CheckAutoMarker", QPoint(editsLeft + 160, 86));
    CheckAutoMarker->hide();
    // These listen to clicked, which setChecked does not emit. SetAutoRange and SetAutoMarker set
    // the boxes themselves; with toggled they would call their own handlers again.
    connect(CheckLegend, &QCheckBox::clicked, this, [this] { CheckLegendClick(); });
    connect(CheckAutoRange, &QCheckBox::clicked, this, [this] { CheckAutoRangeClick(); });
    connect(CheckAutoMarker, &QCheckBox::clicked, this, [this] { CheckAutoMarkerClick(); });
}

void TFormGraficoScope::buildMenus() {
    QMenuBar& bar = *menuBar();
    bar.setObjectName(QStringLiteral("MainMenu"));
    // The name serves as the text until ApplyLanguage replaces it, and as the object name by which
    // menuItem finds the action. An empty handler leaves the action unconnected, since calling an
    // empty std::function throws.
    const auto item = [this](QMenu& menu, const char* name, std::function<void()> handler) {
        QAction* action = menu.addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    const auto menu = [&bar](const char* name) {
        QMenu* added = bar.addMenu(QString::fromLatin1(name));
        added->setObjectName(QString::fromLatin1(name));
        // The menu's own action needs the name too: menuItem searches for a QAction, and
        // ApplyLanguage sets the titles of the menus through it.
        added->menuAction()->setObjectName(QString::fromLatin1(name));
        return added;
    };
    QMenu& commands = *menu("Menu");
    item(commands, "MenuAvviaFerma", [this] { ButtonRunStopClick(); });
    item(commands, "MenuSalva", [this] { ButtonSaveFileClick(); });
    item(commands, "MenuCarica", [this] { ButtonLoadFileClick(); });
    item(commands, "MenuAutorange", [this] { MenuAutorangeClick(); })->setCheckable(true);
    item(commands, "MenuLegenda", [this] { MenuLegendaClick(); })->setCheckable(true);
    item(commands, "MenuStampa", [this] { ButtonPrintClick(); });
    item(commands, "MenuEsporta", [this] { ButtonEsportaClick(); });
    item(commands, "MenuEsci", [this] { ButtonEsciClick(); });
    QAction* removeMarker = bar.addAction(QStringLiteral("MenuRimuoviMarker"));
    removeMarker->setObjectName(QStringLiteral("MenuRimuoviMarker"));
    connect(removeMarker, &QAction::triggered, this, [this] { MenuRimuoviMarkerClick(); });
    QMenu& zoom = *menu("MenuZoom");
    item(zoom, "MenuUndoZoom", [this] { ActionUndoZoomExecute(); });
    item(zoom, "MenuZoomIn", [this] { ActionZoomInExecute(); })->setShortcut(Qt::Key_F2);
    item(zoom, "MenuZoomOut", [this] { ActionZoomOutExecute(); })->setShortcut(Qt::Key_F3);
    QAction* removeCursor = bar.addAction(QStringLiteral("MenuRimuoviCursore"));
    removeCursor->setObjectName(QStringLiteral("MenuRimuoviCursore"));
    connect(removeCursor, &QAction::triggered, this, [this] { ActionRimuoviCursoreExecute(); });
    QMenu& markers = *menu("MenuMarker");
    item(markers, "MenuPreviousMarker", [this] { ActionPreviousMarkerExecute(); });
    item(markers, "MenuMarkerSuccessivo", [this] { ActionNextMarkerExecute(); });
    QMenu& utility = *menu("MenuUtility");
    item(utility, "MenuXlmToExcel", [this] { MenuXlmToExcelClick(); });
    // The trace dialog's item has no translated text: it reads the same in every language.
    QAction* traces = bar.addAction(QStringLiteral("Opzioni"));
    traces->setObjectName(QStringLiteral("MenuGestioneTracce"));
    connect(traces, &QAction::triggered, PanelTracce, &TraceDialog::MenuGestioneTracceClick);
    for (QAction* hidden : {removeMarker, removeCursor, markers.menuAction()}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    auto* marker = new QAction(QStringLiteral("ActionAddMarker"), this);
    marker->setObjectName(QStringLiteral("ActionAddMarker"));
    marker->setShortcut(QKeySequence(Qt::Key_F12));
    marker->setShortcutContext(Qt::WindowShortcut);
    connect(marker, &QAction::triggered, this, [this] { ActionAddMarkerExecute(); });
    // The action is in no menu, so it has to be added to the window itself; without this F12 would
    // do nothing.
    addAction(marker);
}

// The name must be that of an existing action, letter for letter, since the result is dereferenced
// at once. It cannot be used before buildMenus has run.
QAction& TFormGraficoScope::menuItem(const QString& name) const {
    return *findChild<QAction*>(name);
}

// Uses the screen of the main window, so that both open on the same monitor, and the primary
// screen if there is none. With no screen at all the window is left where the system puts it.
void TFormGraficoScope::placeOnScreen() {
    const QScreen* screen = context_.mainWindow.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const ScopePlacement placement = PlaceScopeWindow(screen->availableGeometry(), size());
    if (placement.maximised) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    move(placement.geometry.topLeft());
    // A centred window may be made wider or lower than it opened, but not narrower or higher. A
    // maximised one returns above without these limits, which would keep it from filling the
    // screen.
    setMinimumWidth(width());
    setMaximumHeight(height());
}

void TFormGraficoScope::openTraceSettings() {
    // The window stays usable after this message: the default settings are held in memory, they
    // just have no file behind them.
    if (traceSettings_->Open(context_.texts) == TraceSettings::Opened::NotCreated)
        showStop(QString::fromLatin1(kSettingsNotCreated));
}

// Can run again at any time after build to change the language, as it sets texts and leaves values
// alone. The run and stop captions are kept in members, and running_ decides which of the two the
// button and its menu item show now.
void TFormGraficoScope::ApplyLanguage() {
    TextSource& texts = context_.texts;
    const auto text = [&texts](qint32 number) { return texts.GetString(number, 0); };
    setWindowTitle(text(scopeTexts::kCaption));
    runCaption_ = text(scopeTexts::kRun);
    stopCaption_ = text(scopeTexts::kStop);
    const QString& runStop = running_ ? stopCaption_ : runCaption_;
    ButtonRunStop->SetCaption(runStop);
    menuItem(QStringLiteral("MenuAvviaFerma")).setText(runStop);
    // Commands that exist as a button and as a menu item get both texts from one row, so the two
    // cannot drift apart.
    const struct {
        qint32 number;
        controls::TButtonImage* button;
        const char* menu;
    } commands[] = {{scopeTexts::kLoad, ButtonLoadFile, "MenuCarica"},
                    {scopeTexts::kSave, ButtonSaveFile, "MenuSalva"},
                    {scopeTexts::kPrint, ButtonPrint, "MenuStampa"},
                    {scopeTexts::kExit, ButtonEsci, "MenuEsci"},
                    {scopeTexts::kExport, ButtonEsporta, "MenuEsporta"}};
    for (const auto& command : commands) {
        command.button->SetCaption(text(command.number));
        menuItem(QString::fromLatin1(command.menu)).setText(text(command.number));
    }
    const struct {
        const char* name;
        qint32 number;
    } labels[] = {{"LabelMinRange", scopeTexts::kMinimum},
                  {"LabelMaxRange", scopeTexts::kMaximum},
                  {"LabelResolution", scopeTexts::kResolution}};
    for (const auto& label : labels)
        component<QLabel>(QString::fromLatin1(label.name))->setText(text(label.number));
    CheckLegend->setText(text(scopeTexts::kLegend));
    menuItem(QStringLiteral("MenuLegenda")).setText(text(scopeTexts::kLegend));
    CheckAutoRange->setText(text(scopeTexts::kAutoRange));
    menuItem(QStringLiteral("MenuAutorange")).setText(text(scopeTexts::kAutoRange));
    CheckAutoMarker->setText(text(scopeTexts::kAutomaticMarkers));
    CheckCursori->setText(text(scopeTexts::kCursors));
    const struct {
        const char* name;
        qint32 number;
    } hints[] = {{"ButtonCursorX1", scopeTexts::kCursorX1},
                 {"ButtonCursorX2", scopeTexts::kCursorX2},
                 {"ButtonCursorDeltaX", scopeTexts::kDistanceX1X2},
                 {"ButtonPrevMarker", scopeTexts::kPreviousMarker},
                 {"ButtonNextMarker", scopeTexts::kNextMarker}};
    for (const auto& hint : hints)
        component(QString::fromLatin1(hint.name))->setToolTip(text(hint.number));
    const struct {
        const char* name;
        qint32 number;
    } items[] = {{"MenuPreviousMarker", scopeTexts::kPreviousMarker},
                 {"MenuMarkerSuccessivo", scopeTexts::kNextMarker},
                 {"MenuZoom", scopeTexts::kZoom},
                 {"MenuUndoZoom", scopeTexts::kUndoZoom},
                 {"MenuZoomIn", scopeTexts::kZoomIn},
                 {"MenuZoomOut", scopeTexts::kZoomOut},
                 {"MenuRimuoviCursore", scopeTexts::kRemoveCursor},
                 {"MenuMarker", scopeTexts::kMarkers},
                 {"MenuXlmToExcel", scopeTexts::kConvertToSpreadsheet},
                 {"MenuUtility", scopeTexts::kUtilities}};
    for (const auto& item : items)
        menuItem(QString::fromLatin1(item.name)).setText(text(item.number));
    // The dialog holds its own labels and is told to fetch them again.
    PanelTracce->ApplyLanguage();
}

void TFormGraficoScope::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void TFormGraficoScope::FormShow() {
    MarkersMarker->SetActive(false);
    // The chart has its final size only now; what was queued before drew at another one.
    ChartDrt->Replot();
}

void TFormGraficoScope::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Fits the chart to the width of the window and gives up chart height when the window is low. A
// resize can arrive before buildChart has run, hence the test of PanelChart.
void TFormGraficoScope::FormResize() {
    if (!PanelChart)
        return;
    const QSize area = centralWidget()->size();
    PanelChart->resize(area.width() - 18, PanelChart->height());
    ChartDrt->resize(PanelChart->width() - 12, ChartDrt->height());
    // In an area 500 high the chart panel gets 500 - 54 = 446 and the bottom panel starts at 6 +
    // 446 + 6 = 458. Once there is room for ChartPanelHeight + 54, the chart goes back to its full
    // height and does not grow beyond it.
    if (area.height() < ChartPanelHeight + 54) {
        PanelChart->resize(PanelChart->width(), area.height() - 54);
        ChartDrt->resize(ChartDrt->width(), PanelChart->height() - 12);
    } else {
        PanelChart->resize(PanelChart->width(), ChartPanelHeight);
        ChartDrt->resize(ChartDrt->width(), ChartPanelHeight - 12);
    }
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
    // added before the margin.
    PanelBottom->move(PanelBottom->x(), PanelChart->geometry().bottom() + 1 + kChartMargin);
}

// The one place where the automatic range is switched: it brings the member, the check box, the
// menu item and the left axis to the same state. With the automatic range off, the axis goes back
// to the values in the two edits.
void TFormGraficoScope::SetAutoRange(bool on) {
    // The cursor and marker bars take their heights from the range: while it is set they must
    // not count in it, or bars of an earlier range would keep it from shrinking.
    const bool cursorsShown = SeriesCursorePos->Active();
    const bool markersShown = SeriesMarkersPos->Active();
    for (ChartSeries* bars :
         {SeriesCursorePos, SeriesCursoreNeg, SeriesMarkersPos, SeriesMarkersNeg})
        bars->SetActive(false);
    AutoRange = on;
    CheckAutoRange->setChecked(on);
    menuItem(QStringLiteral("MenuAutorange")).setChecked(on);
    ChartDrt->SetAutomatic(ScopeChart::Axis::Left, on);
    if (!on)
        applyEditRange();
    // Must come after the new range is set, since the bars take their heights from it, and before
    // they are switched on again.
    DrawCursors();
    // The state of the Pos half, read at the start, is given back to both halves, so bars that
    // were hidden stay hidden.
    SeriesCursorePos->SetActive(cursorsShown);
    SeriesCursoreNeg->SetActive(cursorsShown);
    SeriesMarkersPos->SetActive(markersShown);
    SeriesMarkersNeg->SetActive(markersShown);
}

void TFormGraficoScope::SetAutoMarker(bool on) {
    AutoMarker = on;
    CheckAutoMarker->setChecked(on);
}

void TFormGraficoScope::CheckAutoMarkerClick() {
    SetAutoMarker(CheckAutoMarker->isChecked());
}

const QString& TFormGraficoScope::TraceSettingsPath() const {
    return traceSettings_->Path();
}

// Called only while the automatic range is off; a fixed range set here would otherwise work
// against it.
void TFormGraficoScope::applyEditRange() {
    ChartDrt->SetRange(ScopeChart::Axis::Left, EditMinRange->GetValue(), EditMaxRange->GetValue());
    ChartDrt->Replot();
}

void TFormGraficoScope::CheckAutoRangeClick() {
    SetAutoRange(CheckAutoRange->isChecked());
    // SetAutoRange redraws the cursors but not the markers, whose bars would keep the height of
    // the old range.
    RedrawMarkers();
}

// The check box holds the state. Qt has already flipped the checkable menu item by now, so that
// mark is ignored: the box is flipped and the item is then set from it. Setting the box does not
// emit clicked, so the handler is called by hand.
void TFormGraficoScope::MenuAutorangeClick() {
    CheckAutoRange->setChecked(!CheckAutoRange->isChecked());
    CheckAutoRangeClick();
}

void TFormGraficoScope::CheckLegendClick() {
    // Menu and check box both end up here, and the chart is replotted because the legend takes
    // effect in the drawing.
    ChartDrt->SetLegendVisible(CheckLegend->isChecked());
    menuItem(QStringLiteral("MenuLegenda")).setChecked(CheckLegend->isChecked());
    ChartDrt->Replot();
}

void TFormGraficoScope::MenuLegendaClick() {
    CheckLegend->setChecked(!CheckLegend->isChecked());
    CheckLegendClick();
}

void TFormGraficoScope::EditMinRangeKeyPress() {
    // With the automatic range on, the typed limits stay in the edits and are applied when it is
    // switched off.
    if (CheckAutoRange->isChecked())
        return;
    applyEditRange();
    RedrawMarkers();
}

void TFormGraficoScope::EditResolutionKeyPress() {
    SetTimeWindow(EditResolution->GetValue());
}

// Sets how many seconds the bottom axis spans. The left end stays where it is and the right end
// moves: an axis starting at 5 with a window of 30 runs from 5 to 35.
void TFormGraficoScope::SetTimeWindow(double seconds) {
    TimeWindow = seconds;
    // The edit shows the value cut, not rounded, to one decimal: 12.37 becomes trunc(123.7) * 0.1,
    // shown as 12.3. TimeWindow and the axis keep the full 12.37.
    EditResolution->setText(platform::floatToText(std::trunc(seconds * 10) * 0.1));
    // Switched off before the range is set, so that the axis keeps the fixed span.
    ChartDrt->SetAutomatic(ScopeChart::Axis::Bottom, false);
    const double minimum = ChartDrt->Minimum(ScopeChart::Axis::Bottom);
    ChartDrt->SetRange(ScopeChart::Axis::Bottom, minimum, minimum + seconds);
    ChartDrt->Replot();
}

// Changes the unit shown beside the edit and nothing else: the number in it and the axis are not
// converted. An index outside 0 to 3, or the one already set, is ignored.
void TFormGraficoScope::SetTimeUnit(int index) {
    static const char* const kUnits[] = {"s", "ms", "us", "ns"};
    if (index < 0 || index > 3 || index == TimeUnit)
        return;
    TimeUnit = index;
    EditResolution->UnitLabel()->SetCaption(QString::fromLatin1(kUnits[index]));
}

// Messages take the current window title as their caption, so they follow the language once
// ApplyLanguage has run.
void TFormGraficoScope::showStop(const QString& text) {
    platform::showMessage(text, windowTitle(), platform::MessageIcon::Stop);
}

}  // namespace scope
