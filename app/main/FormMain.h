#pragma once

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/captions/ToolkitTranslation.h"
#include "app/main/ComponentIndex.h"
#include "platform/system/Dialogs.h"
#include "scope/LearnedWave.h"
#include "scope/chart/ArrowAutoRepeat.h"

enum class CatalogKind : int;
struct CatalogValue;
class ConfigurationLoader;
class DataBlock;
class LiveValueWindowFrame;
class PageHandlers;
class PersonalisationLibrary;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QPixmap;
class QProgressBar;
class QTabWidget;
class QTimer;
class TDataModuleEmuLiv;
class TMemIniData;
class TSerialDataModule;
class TTranslator;

namespace controls {
class TButtonImage;
class TZulGrid;
}  // namespace controls
namespace platform {
class WindowMessage;
}

namespace scope {
class AcquisitionRecorder;
class ChartSeries;
class ScopeChart;
class TFormGraficoScope;
class TZulLineSeries;
}  // namespace scope

namespace app {

class TStatusBarPanels;
struct CaptionRow;
struct IdentityView;
struct PageStep;

// The program's main window: the picture-button bar along the top, the pages of the module
// families, the catalogue pages and the information page behind it, the status bar, the busy
// panel, the menus, the actions and their short-cuts. Every child carries its component name as
// its objectName; component() finds it.
class TFormMain : public QMainWindow {
    Q_OBJECT

public:
    // What start-up hands the window. The data modules and the translator must outlive it; the
    // personalisation library is the window's, freed with it.
    struct Context {
        TSerialDataModule& serial;
        TDataModuleEmuLiv& level;
        TTranslator& translator;
        std::unique_ptr<PersonalisationLibrary> personalisation;
        // The running program's file; its name may make the Tarnvel kit.
        QString programFilePath;
        // Where Qt's own catalogues are.
        QString toolkitCatalogues = ToolkitTranslation::defaultFolder();
    };

    static constexpr int kBarHeight = 70;
    static constexpr int kBarButtonWidth = 83;
    static constexpr int kBarButtonCount = 14;
    static constexpr int kTabHeight = 18;
    static constexpr int kWirelessTag = 1993;
    static constexpr int kWaitPanelWidth = 360;
    static constexpr int kWaitPanelHeight = 128;
    static constexpr char kIniCreationError[] = "Error: It's impossible to create the ini file!";
    static constexpr char kSettingsSection[] = "Configuration";
    // "Velmor.ini" holds a handful of window positions; a megabyte is far beyond any it grows to.
    static constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

    explicit TFormMain(Context context, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The child named `name`; null when there is none.
    template <class T = QWidget>
    T* component(const QString& name) const {
        return components_.find<T>(name);
    }
    const ComponentIndex& components() const { return components_; }
    // The action named `name`, or the one that a menu item named `name` offers; null for none.
    QAction* action(const QString& name) const;

    // --- What later windows and pages plug in; not owned, null for none.
    void setPageHandlers(PageHandlers* handlers) { pageHandlers_ = handlers; }
    void setLiveValueWindow(LiveValueWindowFrame* window) { liveValueWindow_ = window; }
    void setConfigurationLoader(ConfigurationLoader* loader) { configurationLoader_ = loader; }
    // Offers the recorder's start, stop and save actions (their short-cuts work in every window
    // while this one is visible) and lets the oscilloscope toggle it. The recorder must outlive
    // the window.
    void setAcquisitionRecorder(scope::AcquisitionRecorder& recorder);

    // --- The window's own state
    // A firmware programming run is in progress: the bar, connecting and closing do nothing.
    bool Busy = false;
    int LastFlags = -1;
    int LastStatusByte = 255;
    int ConfigurationDate = 0;
    // The installation's customer code: 0, 1 for the Tarnvel kit, 5 for edition 2.
    int CustomerCode = 0;
    QString ProgramTitle = QStringLiteral("Velmor");
    QString TapCatalogFile = QStringLiteral("HeaderTAP.clf");
    // Items of the pop-up menu before its language items.
    int LanguageMenuBase = 0;
    // The picture of each language by its number, worn by its menu items and its button.
    QList<QPixmap> ImageListLanguages;
    // The oscilloscope window was closed (or never opened): the next open makes a new one.
    bool ScopeClosed = true;
    // The oscilloscope window; kept hidden after it is closed, until the next open replaces it.
    std::unique_ptr<scope::TFormGraficoScope> ScopeForm;
    // The connect action's Tag: 69 while a re-read runs, which keeps the model page closed.
    int ActionConnectTag = 0;
    static constexpr int kRereadTag = 69;
    // The serial speed index a connection tries first: the one that answered last.
    int BaudCode = 4;
    QString SettingsPath;
    // Open from construction to closing; null when construction stopped before it.
    TMemIniData* SettingsFile() const { return settingsFile_.get(); }
    // Whether construction ran to its end.
    bool ConstructionComplete() const { return constructionComplete_; }

    // The file dialogs' descriptions, filled by the commands that show them.
    platform::FileDialogRequest SaveDialogFile;
    platform::FileDialogRequest OpenDialogFile;
    platform::FileDialogRequest OpenDialogFW;
    platform::FileDialogRequest EsportDialogDrt;

    TStatusBarPanels& StatusBarMain() const { return *statusBarMain_; }
    QTabWidget& PageControlModel() const { return *pageControlModel_; }
    // The bar's buttons in Tag order 1 to 14.
    const std::array<controls::TButtonImage*, kBarButtonCount>& BarButtons() const {
        return barButtons_;
    }
    controls::TButtonImage& ButtonImageWireless() const { return *buttonImageWireless_; }
    QTimer& TimerConnectionVerify() const { return *timerConnectionVerify_; }
    QTimer& TimerAcq() const { return *timerAcq_; }
    QTimer& TimerRepeatButton() const { return *timerRepeatButton_; }
    QMenu& PopupMenu() const { return *popupMenu_; }
    QMenu& MenuLingua() const { return *menuLingua_; }

    // --- Handlers
    // The bar's click handler; also called with no sender.
    void ButtonDrevoClick(QObject* sender);
    // Makes a catalogue page current with the tree and its group, selects its button, and
    // reloads the tree when it comes from another page or the module chose another model.
    void ShowCatalogPage(QWidget* page);
    void ActionEsciExecute();
    void ActionVerticalPanelExecute();
    void MenuInfoClick();
    // A language menu item or flag button was chosen: its language is stored and applied.
    void ToolButtonLingueClick(QObject* sender);
    // Switches to the stored language and rewrites what shows it: the marks of the language
    // items and buttons, the status bar's language-dependent texts and every caption.
    void ApplyLanguage();
    // Every caption, header and dialog text of the window in the translator's language.
    void ApplyCaptions();
    // The pages' own texts: sub-page tabs, group titles, caption labels, grid axes and dialogs.
    void ApplyPageCaptions();
    void ButtonImageEmulatoriMouseEnter(controls::TButtonImage& button);
    void ButtonImageEmulatoriMouseLeave(controls::TButtonImage& button);
    // Places the pages under the bar and centres the information page's texts.
    void FormResize();
    // The busy panel over the pages, and the busy cursor with it.
    void ShowWaitPanel(const QString& text, bool showProgressLabel, bool on);
    void ShowDebugText(const QString& text, bool visible);
    // The wireless button shows exactly when the protocol library reports its adapter.
    void RefreshWirelessButton();
    // Whether panel 0 shows the connection as open.
    bool LinkIsOpen() const;

    // --- The information page's links: red under the mouse, blue otherwise.
    static inline const QColor kLinkColour{0, 0, 255};
    static inline const QColor kLinkHoverColour{255, 0, 0};
    void StaticTextInternetMouseMove(QObject* sender);
    void StaticTextInternetMouseLeave(QObject* sender);
    // Opens the maker's site (Tag 0) or the updater's page (any other Tag).
    void StaticTextInternetClick(QObject* sender);

    // --- Connection commands
    // Searches the module at the first speed, then at the other two; false when none answers.
    bool OpenPortWithFallback();
    // The commands pass the action, menu item or button that ran them; code passes none.
    void ActionConnectExecute(QObject* sender);
    void ActionConnectZul313NExecute(QObject* sender);
    void ButtonRefreshClick(QObject* sender);
    void ActionDisconnectExecute(QObject* sender);
    void TimerConnectionVerifyTimer();
    // Asks the module to store its working data in its EEPROM.
    void ButtonSaveInMemoryClick(QObject* sender);
    void ActionShowRealTimeExecute(QObject* sender);

    // --- Oscilloscope and acquisitions
    // Opens the single oscilloscope window, or brings it (or this window, when it is the active
    // one) to the front. Nothing with a connected module of another type than 60.
    void ActionScopeExecute();
    // Code 3 toggles the recording, 6 notes the oscilloscope's closing, 7 the live-value
    // window's; other codes are ignored.
    void WMScopeEvent(const platform::WindowMessage& message);
    void MenuStartAcquisizioneClick(QObject* sender);
    // A null sender stops without asking where to save.
    void MenuStopAcquisizioneClick(QObject* sender);
    // Paints at once, in every window, what update() marked: a data module keeps the GUI thread
    // busy meanwhile.
    void PumpWindowCommands();

    // --- Identity
    void ShowDeviceIdentity(bool catalogue, bool model);
    // The bar without a marked button, then the identified module's own page with its button,
    // as connecting shows it.
    void ShowModulePage();
    void ShowEmuObdIdentity(bool catalogue);
    void ShowCustomerCode();
    // The type-34 line from the module's current sub-type.
    void RefreshSubTypeLine();
    void EnableRelayControls();

    // --- The advance pages
    // The trimmer's reference is enabled exactly while the module ignores its trimmer.
    void ZulCheckBoxNonUsareTrimemrClick(QObject* sender);
    void ZulCheckBoxNonUsareTrimemrKeyUp(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    // A click on an output's caption toggles its box, which writes at once.
    void LabelUscitaFase5VClick(QObject* sender);
    void LabelUscitaFase12VClick(QObject* sender);
    // The map mode changed: the map repaints, and without a map the step row shows again.
    void AnticipoConMappaClick(QObject* sender);
    // After the rpm breakpoints were edited: the first is never above 400.
    void MappaAnticipi313ModifyGridColRef();
    // Marks the 313 map's row of the switch's step, or none.
    void ShowStepRow(int switchState);
    // The catalogue group's cylinder count, written to a family-0 module.
    void ComboBoxNCilindriChange();
    // The 307/308 reference grid shows while the module advances by map.
    void ZulCheckBoxAnticipoConMappaClick(QObject* sender);
    void TabSheet307_308Show();

    // --- The emulator pages
    // Any of the four relay-state combos: the time edits of its row follow the chosen state.
    void ComboBoxStatoRele1KeyOnChange(QObject* sender);
    // The relay rows' time edits follow their states: the sender's row from its choice, or,
    // without a sender, every row from the module after a configuration load.
    void UpdateRelayControls(QObject* sender);
    // The level emulator's status byte: the key and both relays' pictures, and the markers on
    // the rows the key selects.
    void EmulatorStatus(int status);

    // --- The oscilloscope page: learning the tooth wheel
    // The traces of the page's chart; the first is the learned wave.
    std::vector<std::unique_ptr<scope::TZulLineSeries>> LineSeriesList;
    // Cursor times in milliseconds, and the ones a click or zoom may go back to.
    double CursorX1 = 0;
    double CursorX2 = 0;
    double SavedX1 = 0;
    double SavedX2 = 0;
    scope::ActiveCursor ActiveCursor = scope::ActiveCursor::X1;
    // The arrows' step and their repeat while held.
    scope::ArrowAutoRepeat& Arrows() const { return *arrows_; }
    scope::ScopeChart& ChartDrt() const { return *chartDrt_; }
    // Asks the module to learn its tooth wheel.
    void ButtonImagePlayClick(QObject* sender);
    // The module's switch status byte, at every decode of the status poll.
    void LearningStatus(int status);
    // The end of a learning: the tables are read and drawn.
    void TimerAcqTimer();
    void PlotLearnedTeeth();
    // "Full Vawe": the learned wheel drawn again whole.
    void ButtonImageFullVaweClick();
    void DrawCursors();
    void EditResolutionKeyPress();
    void ButtonPrintClick();
    void ButtonEsportaClick();
    void CheckBoxCursoriClick();
    // Any of the three cursor buttons, by its Tag.
    void ButtonCursorX1Click(int tag);
    // A null sender is a step of the held arrow; a click ends the press.
    void ButtonImageDecreaseClick(QObject* sender);
    void ButtonImageIncreaseClick(QObject* sender);
    void ButtonImageDecreaseMouseDown(bool up);
    // The arrow was let go, inside or outside it.
    void ButtonImageReleased();
    void TimerRepeatButtonTimer();
    void ChartDrtClick(double x);
    void ChartDrtZoom();
    void AgganciaCursoreAlFronteClick();

    // --- Device events and results
    void WMDeviceEvent(const platform::WindowMessage& message);
    void WMDeviceProgress(const platform::WindowMessage& message);
    void WMDeviceChange();
    // Turns a device operation's result code into its status text or message box.
    void ShowResultMessage(int code);
    // The user chose another sub-page of the 313 page.
    void PageControlZul313NChange();
    // The pop-up menu opens everywhere but on the 313 page's oscilloscope.
    bool PopupMenuAllowed() const;

    // --- Configuration files
    void ActionSalvaFileExecute(QObject* sender);
    void ActionCaricaFileExecute(QObject* sender);

    // --- Firmware programming
    // The result code of the last firmware check or programming step.
    int ProgrammingResult = 0;
    void ActionProgrammaExecute(QObject* sender);
    // Checks the image against the module, answers the check and programs it; false after a
    // refusal or a failure, each reported already.
    bool ProgramFirmwareImage(DataBlock& image);
    // The writes alone, without messages; on false ProgrammingResult holds the failing code.
    bool RunProgrammingSequence(DataBlock& image);
    // Writes the customer code that the module had before programming: 0, -201 or -232.
    int RestoreCustomerCode(int customerCode, bool obd);

    // --- Firmware catalogues
    // The catalogue of a kind, in the data folder.
    QString catalogFile(CatalogKind kind) const;
    // Rebuilds the tree from a catalogue; model index -1 lists every entry. A missing or
    // undecryptable file is reported and leaves the tree as it was.
    bool LoadCatalog(const QString& path, CatalogKind kind, int modelIndex);
    // The catalogue's ini for programming: a missing file is reported, one that does not
    // decrypt is not; false for both.
    bool LoadCatalogIni(const QString& path, std::unique_ptr<TMemIniData>& ini);
    // The user chose a model filter.
    void ComboBoxFiltraTAPChange(QObject* sender);
    // Places the group and the tree on whichever page holds them.
    void TabSheetEmuOBDResize();
    void SpinEditDimFontChange();
    void TreeViewVettureChange();
    void TreeViewVettureDblClick();
    // Enter and Return on the tree; true when consumed.
    bool TreeViewVettureKeyDown(int key);
    // Programs the module from the tree's entry.
    void ButtonProgrammaClick(QObject* sender);
    // The resource number of the last catalogue run's image; 0 for none.
    int CatalogResource = 0;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the frame.
    void buildFrame();
    void buildBar(QWidget& client);
    void buildPages(QWidget& client);
    void bindAdvanceMap313();
    void connectAdvancePageHandlers();
    void connectEmulatorPageHandlers();
    void connectScopePage();
    void createWaveTrace();
    // The module's advance is on: it refuses the store a learning needs.
    bool advanceActive() const;
    // A learning ended, learned or failed: the start is offered again, at once unless the
    // advance is on; then its end offers it (showFlags).
    void offerLearning();
    // The wave's sample times.
    std::vector<double> waveTimes() const;
    void stepCursors(bool up, double step);
    // An arrow's step: from the repeat timer without a sender, or a click that ends the press.
    void connectLinks();
    int currentSwitchState() const;
    bool stepRowShown(const controls::TZulGrid& map) const;
    void MappaAnticipi313DrawCell(controls::TZulGrid& grid, int col, int row, const QRect& rect,
                                  bool selected, QPainter& painter);
    bool isLink(const QObject* watched) const;
    void linkEvent(QObject* watched, QEvent* event);
    void buildWaitPanel(QWidget& client);
    void buildActionsAndMenus();
    void buildTimers();
    // Construction steps after the frame; false when a folder or the ini file failed.
    void placeBarButtons();
    void registerCallbacks();
    void clearCallbacks();
    // Loads the data folder's language library; one that cannot be read is replaced by the
    // program's own texts, and the user is told.
    void loadLanguages();
    // Tells once that the program's settings could not be read and will not be saved over.
    void reportUnreadableSettings();
    bool createFolders();
    bool openSettings();
    void applyStoredGeometry();
    void buildLanguages();
    // The language's picture from the personalisation library, for its menu items and button;
    // null when there is none (a missing one beeps).
    QPixmap languageGlyph(const QString& name) const;
    void addLanguageButton(int language, const QString& name, const QPixmap& glyph);
    void showLanguageMarks();
    void applyEditionLists(int edition);
    void applyLimits();
    void applyVisibility();
    void applyCaptions(int edition);
    void applyCaptionRows(std::span<const CaptionRow> rows);
    void applyEditionLogo(int edition);
    void parkCatalogueTree();
    void connectCatalogue();
    // The tree's keys and the resize of the page holding it.
    bool catalogueEvent(QObject* watched, QEvent* event);
    // False, with the message, for a missing file; otherwise `ini` is null when the file does
    // not decrypt.
    bool readCatalog(const QString& path, std::unique_ptr<TMemIniData>& ini);
    // Programming from the catalogue: one road per catalogue page, true when the module was
    // programmed or nothing was to be written, false after a refusal or failure, each reported.
    bool ProgramGaugeFromCatalog();
    bool ProgramPressureFromCatalog();
    bool ProgramTapFromCatalog();
    bool ProgramObdFromCatalog();
    struct CatalogueRun;
    // How a road goes on after finding its image.
    enum class CatalogueStep { Check, Done, Failed };
    // Resets the run's record and reads the selected entry; false when the catalogue does not
    // read. Without a selected entry the code is -213.
    bool startCatalogueRun(CatalogKind kind, CatalogueRun& run);
    bool loadCatalogueResource(int resource, const char* library, std::optional<DataBlock>& image);
    void loadCatalogueReference(const QString& reference);
    // The module keeps its firmware: the entry's configuration still applies.
    void skipCatalogueImage(const QString& reference, bool tap);
    // Answers the check, writes the image if any, restores the customer code and runs what
    // the entry carries besides.
    bool programCatalogueImage(std::optional<DataBlock>& image, bool obd,
                               const std::function<void()>& afterProgramming);
    bool finishEmulatorRun(std::optional<DataBlock>& image, const QString& reference);
    bool askSameObdFirmware();
    CatalogueStep obdImageFromResource(const CatalogValue& value, std::optional<DataBlock>& image);
    CatalogueStep obdImageFromFile(const TMemIniData& ini, const CatalogValue& value,
                                   std::optional<DataBlock>& image);
    // Centres the information page's texts and sizes the oscilloscope page's chart.
    void layoutPageContents();
    void sizeOscilloscopeChart();
    // Showing and closing.
    void FormShow();
    bool FormClose();
    void writeSettings();
    int readSetting(const QString& key, int defaultValue) const;
    // Places the live-value window where the settings file says, as far as that is on the screen.
    void placeLiveValueWindow();
    void StatusBarMainDrawPanel(QPainter& painter, int index, const QRect& rect);
    void StartUpdater();
    void showStop(const QString& text);
    void connectCommands();
    // Connection steps.
    void readAllAfterConnect();
    void resetAfterDisconnection();
    // While the module holds changes not stored in its EEPROM, asks whether to store them; the
    // question cannot cancel what asked it.
    void offerToStorePendingChanges();
    void applyIdentityView(const IdentityView& view);
    void applyPageSteps(const std::vector<PageStep>& pages);
    // Disables the pages whose controls would write to a module of another family.
    void guardPageFamilies();
    void showFlags();
    void showCylinderCount(qint64 value);
    void showConfigurationName(qint64 value);
    // The configuration's name, then its date in brackets when the module gave one.
    QString configurationNameAndDate() const;
    void showProgress(qint64 position);
    // Selects a 313 sub-page from code, which is not the user's change.
    void selectSubPage313(QWidget* subPage);

    ComponentIndex components_{*this};
    TSerialDataModule& serial_;
    TDataModuleEmuLiv& level_;
    TTranslator& translator_;
    std::unique_ptr<PersonalisationLibrary> personalisation_;
    QString programFilePath_;
    ToolkitTranslation toolkitTranslation_;
    PageHandlers* pageHandlers_ = nullptr;
    // Installed by construction; setPageHandlers swaps it out without freeing it.
    std::unique_ptr<PageHandlers> ownPageHandlers_;
    LiveValueWindowFrame* liveValueWindow_ = nullptr;
    ConfigurationLoader* configurationLoader_ = nullptr;
    scope::AcquisitionRecorder* recorder_ = nullptr;
    std::unique_ptr<TMemIniData> settingsFile_;
    bool constructionComplete_ = false;
    bool shown_ = false;

    QWidget* panelButtons_ = nullptr;
    std::array<controls::TButtonImage*, kBarButtonCount> barButtons_{};
    controls::TButtonImage* buttonImageWireless_ = nullptr;
    QTabWidget* pageControlModel_ = nullptr;
    QWidget* tabSheetInfo_ = nullptr;
    QWidget* tabSheet307_308_ = nullptr;
    QWidget* tabOscilloscopio_ = nullptr;
    TStatusBarPanels* statusBarMain_ = nullptr;
    QFrame* panelAttesa_ = nullptr;
    QLabel* labelWaitProg_ = nullptr;
    QLabel* labelLoad_ = nullptr;
    QProgressBar* progressBarLoad_ = nullptr;
    QLabel* labelDebug_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QMenu* menuLingua_ = nullptr;
    QTimer* timerConnectionVerify_ = nullptr;
    QTabWidget* pageControlZul313N_ = nullptr;
    QTimer* timerAcq_ = nullptr;
    QTimer* timerRepeatButton_ = nullptr;
    // Keeps the catalogue tree, hidden, while no catalogue page holds it.
    QWidget* treeHolder_ = nullptr;
    QWidget* treeViewVetture_ = nullptr;
    // The customer code the module had when the catalogue run began.
    int customerCodeToRestore_ = 0;
    // The 313 map's row marked for the switch's step; 0 for none.
    int stepRow_ = 0;
    scope::ScopeChart* chartDrt_ = nullptr;
    scope::ChartSeries* seriesCursorePos_ = nullptr;
    scope::ChartSeries* seriesCursoreNeg_ = nullptr;
    std::unique_ptr<scope::ArrowAutoRepeat> arrows_;
    // Where the bitmap export's dialog opens: the acquisitions folder, then where it was last.
    QString exportFolder_;
};

}  // namespace app
