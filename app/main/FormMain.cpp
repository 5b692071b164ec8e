/*
 * Builds the main window, wires it to the two data modules and brings it to its start-up state.
 * The constructor runs in a fixed order: widgets and connections first, then callbacks, then
 * language texts, then folders and settings, and last whatever depends on the settings and the
 * edition. A failure to make a folder or open the settings ends it early, with a message shown and
 * the later steps left out. The data modules hold callbacks into this window and outlive it, so
 * the destructor clears them before the window goes.
 */
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "app/main/WindowGeometry.h"
#include "app/pages/FormMainPageHandlers.h"
#include "app/pages/PageHandlers.h"
#include "app/startup/VersionCaptions.h"
#include "controls/base/CallLoaded.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/BuiltInTexts.h"
#include "controls/text/Translator.h"
#include "device/files/ini/MemIniData.h"
#include "device/files/settings/TZulRegistryData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/personalisation/PersonalisationLibrary.h"
#include "device/modules/personalisation/TarnvelProgram.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulSerialData.h"
#include "platform/ProgramVersion.h"
#include "platform/files/BoundedFile.h"
#include "platform/files/RuntimeLibraryNames.h"
#include "platform/system/DeviceChangeNotice.h"
#include "platform/system/WindowMessages.h"
#include "scope/window/TFormGraficoScope.h"

namespace app {

namespace {

constexpr int kCustomerCodeCatalogue = 17;

// A start-up failure names what could not be made, so that the user can look at it.
QString withPath(const QString& message, const QString& path) {
    return message + u'\n' + QDir::toNativeSeparators(path);
}

// Moving as well as hiding means that a later show() elsewhere still leaves the widget outside the
// visible area. Only x changes; the vertical position is kept.
void hideAway(QWidget* widget) {
    widget->hide();
    widget->move(-20000, widget->y());
}

}  // namespace

TFormMain::TFormMain(Context context, QWidget* parent)
    : QMainWindow(parent),
      serial_(context.serial),
      level_(context.level),
      translator_(context.translator),
      personalisation_(std::move(context.personalisation)),
      programFilePath_(std::move(context.programFilePath)),
      toolkitTranslation_(std::move(context.toolkitCatalogues)) {
    setObjectName(QStringLiteral("FormMain"));
    ownPageHandlers_ = std::make_unique<FormMainPageHandlers>(*this);
    pageHandlers_ = ownPageHandlers_.get();
    setWindowTitle(QStringLiteral("Velmor"));
    // Bound controls read their values while they are built and captioned; the show reports a
    // missing library once.
    const TZulConnection::Quiet quiet(serial_.ZulConnection());
    buildFrame();
    connectScopePage();
    connectAdvancePageHandlers();
    connectEmulatorPageHandlers();
    connectLinks();
    placeBarButtons();
    registerCallbacks();
    connectCommands();
    connectCatalogue();
    // The pages' controls are built, bound and wired: their configuration ends here. The link
    // is still closed, so what they read at the end keeps its cache and reaches no module.
    controls::callLoaded(*this);
    platform::Seam<platform::DeviceChangeNotice>::get().start();
    // Installed on the application, the filter sees the events of the other GUI objects too, not
    // just this window's; the destructor has to remove it.
    qApp->installEventFilter(this);

    serial_.Identity.BaudIndex = 4;
    serial_.Identity.DeviceCustomerCode = 0;
    serial_.Identity.ProgrammingType = 4;
    serial_.Identity.ProgrammingParameter = 2;
    serial_.LearningActive = false;
    resize(kDefaultMainWidth, kDefaultMainHeight);
    auto* tree = component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    QFont treeFont = tree->font();
    treeFont.setPointSize(12);
    tree->setFont(treeFont);

    for (int i = 1; i < TStatusBarPanels::kPanelCount; ++i)
        statusBarMain_->SetPanelText(i, QString());
    // A first choice of pages, which stands if construction stops early; it is made again once
    // CustomerCode is known.
    pageControlModel_->setCurrentWidget(component(QStringLiteral("TabSheetInfo")));
    selectSubPage313(component(QStringLiteral("TabSheetConf313N")));
    statusBarMain_->SetPanelOwnerDrawn(2, false);

    // Loaded before createFolders(), whose error messages come from the translator.
    loadLanguages();
    reportUnreadableSettings();
    // The map's corner text is numbered: the language library has to be there first.
    component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"))
        ->SetReferenceText(translator_.GetString(texts::advancePages::kAdvanceMapCorner, 0));
    ApplyPageCaptions();
    barButtons_[13]->hide();

    // createFolders() also brings the data folder itself into being, which openSettings() needs
    // for its file. If either fails, the return leaves constructionComplete_ unset and skips the
    // steps that need the settings.
    if (!createFolders() || !openSettings())
        return;
    applyStoredGeometry();
    action(QStringLiteral("ActionVerticalPanel"))
        ->setChecked(readSetting(QStringLiteral("VerticalPanel"), 0) != 0);
    // The program's file path gives 1 or 0, and the edition may then override it: edition 1 makes
    // it 1 and edition 2 makes it 5, whatever the path; another edition leaves the first result.
    CustomerCode = isTarnvelProgram(programFilePath_) ? 1 : 0;
    const int edition = serial_.PersonalisationId();
    applyEditionLists(edition);
    component<QSpinBox>(QStringLiteral("SpinEditDimFont"))->setValue(tree->font().pointSize());
    serial_.ZulRegistryData().LoadData();
    buildLanguages();
    if (edition == 1)
        CustomerCode = 1;
    else if (edition == 2)
        CustomerCode = 5;

    pageControlModel_->setCurrentWidget(component(CustomerCode == kCustomerCodeCatalogue
                                                      ? QStringLiteral("TabSheetEmuOBD")
                                                      : QStringLiteral("TabSheetInfo")));
    selectSubPage313(component(QStringLiteral("TabSheetConf313N")));
    component<QTabWidget>(QStringLiteral("PageControl312N"))
        ->setCurrentWidget(component(QStringLiteral("TabSheetAnticipi312N")));
    component<QTabWidget>(QStringLiteral("PageControl307"))
        ->setCurrentWidget(component(QStringLiteral("TabSheetAnticipi307308")));
    applyLimits();
    TapCatalogFile = QStringLiteral("HeaderTAP.clf");
    for (const char* name : {"ComboBoxCliente", "LabelCliente"}) {
        QWidget* widget = component(QString::fromLatin1(name));
        widget->move(widget->x(), 20000);
    }
    hideAway(component(QStringLiteral("CalcolaSu720Gradi")));
    applyVisibility();
    applyCaptions(edition);
    if (CustomerCode == kCustomerCodeCatalogue)
        ButtonDrevoClick(barButtons_[0]);
    component<QScrollArea>(QStringLiteral("ScrollBoxGraph"))->verticalScrollBar()->setValue(0);
    for (const char* name : {"PanelCursor", "PanelArrows"})
        component<QFrame>(QString::fromLatin1(name))->setFrameShape(QFrame::NoFrame);
    component(QStringLiteral("ButtonImageDecrease"))->move(4, 4);
    component(QStringLiteral("ButtonImageIncrease"))->move(51, 4);
    applyEditionLogo(edition);
    auto* product = component<QTabWidget>(QStringLiteral("PageControlProduct"));
    product->show();
    product->setCurrentWidget(component(QStringLiteral("TabProductName")));
    parkCatalogueTree();
    constructionComplete_ = true;
}

TFormMain::~TFormMain() {
    // Leaving the receivers and removing the filter first keeps events from arriving while the
    // rest is taken apart.
    platform::unregisterReceiverWindow(this);
    qApp->removeEventFilter(this);
    clearCallbacks();
    // Each trace removes its series from the chart, which is one of the window's children.
    LineSeriesList.clear();
}

// Tags count from 1 while the array counts from 0. Every button is placed by the width of the
// first: with a width of 60 the first three stand at x = 1, 61 and 121. Vertical positions are
// kept.
void TFormMain::placeBarButtons() {
    const int w = barButtons_[0]->width();
    for (int tag = 1; tag <= kBarButtonCount; ++tag) {
        controls::TButtonImage* button = barButtons_[tag - 1];
        button->setProperty("Tag", tag);
        button->move(w * (tag - 1) + 1, button->y());
    }
    buttonImageWireless_->setProperty("Tag", kWirelessTag);
}

// Both data modules get copies of the same wait-panel and debug-text callbacks. All the callbacks
// capture `this`, so one added here must also be cleared in clearCallbacks().
void TFormMain::registerCallbacks() {
    const TWaitPanelEvent waitPanel = [this](const QString& text, bool progress, bool on) {
        ShowWaitPanel(text, progress, on);
    };
    const TDebugTextEvent debugText = [this](const QString& text, bool visible) {
        ShowDebugText(text, visible);
    };
    serial_.StatusByteCallback = [this](int value) {
        if (pageHandlers_)
            pageHandlers_->LearningStatus(value);
    };
    serial_.WaitPanelCallback = waitPanel;
    serial_.DebugTextCallback = debugText;
    level_.EmulatorStatusCallback = [this](int value) {
        if (pageHandlers_)
            pageHandlers_->EmulatorStatus(value);
    };
    level_.WaitPanelCallback = waitPanel;
    level_.DebugTextCallback = debugText;
    // A function rather than a number, because CustomerCode is decided only later in the
    // constructor: each call reads the value of that moment.
    serial_.CustomerCodeSource = [this] { return CustomerCode; };
    // The data modules and the protocol library post their events to every registered form.
    platform::registerReceiverWindow(this);
}

// The data modules outlive the window.
void TFormMain::clearCallbacks() {
    // Matches registerCallbacks() one for one. A callback left set would call into a destroyed
    // window.
    serial_.StatusByteCallback = nullptr;
    serial_.WaitPanelCallback = nullptr;
    serial_.DebugTextCallback = nullptr;
    serial_.CustomerCodeSource = nullptr;
    level_.EmulatorStatusCallback = nullptr;
    level_.WaitPanelCallback = nullptr;
    level_.DebugTextCallback = nullptr;
}

void TFormMain::loadLanguages() {
    const QString languages = serial_.DataFolder() + QStringLiteral("Languages.dll");
    const QString file = platform::runtimeFilePath(languages);
    // The name stays even without a file, so that a later load tries it again.
    translator_.SetDllName(languages);
    // Kept for the message below: a file that exists but does not load is reported as damaged, one
    // that does not exist as missing.
    const bool present = QFile::exists(file);
    if (present && translator_.LoadLanguageLibrary())
        return;
    // Without a readable file every caption and message would be blank; the program's own texts
    // keep it usable, and the user learns which file to restore.
    translator_.UseStandInTexts(controls::builtInTexts());
    platform::showMessage(
        translator_.GetComposedString(present ? texts::mainWindow::kLanguageFileDamaged
                                              : texts::mainWindow::kLanguageFileMissing,
                                      file, 0),
        windowTitle(), platform::MessageIcon::Exclamation);
}

// Returns false at the first folder that cannot be made, naming it to the user, and leaves the
// remaining ones untried. A folder already there counts as success. mkpath() makes missing parent
// folders too.
bool TFormMain::createFolders() {
    const std::array<std::pair<QString, qint32>, 3> folders{{
        {serial_.DataFolder() + QStringLiteral("Configuration"),
         texts::mainWindow::kConfigurationFolderNotCreated},
        {serial_.DataFolder() + QStringLiteral("File"), texts::mainWindow::kFileFolderNotCreated},
        {serial_.AcquisitionsFolder(), texts::mainWindow::kAcquisitionsFolderNotCreated},
    }};
    for (const auto& [folder, text] : folders) {
        if (QDir(folder).exists() || QDir().mkpath(folder))
            continue;
        showStop(withPath(translator_.GetString(text, 0), folder));
        return false;
    }
    return true;
}

bool TFormMain::openSettings() {
    // The file keeps the case of the data folder's path: a lower-cased path names another
    // file on a case-sensitive file system.
    SettingsPath = serial_.DataFolder() + QStringLiteral("Velmor.ini");
    QFile file(SettingsPath);
    // Opening for writing creates an empty file, but would also empty an existing one; the
    // existence test comes first so that stored settings survive. A file that exists but cannot be
    // read passes here and fails at the bounded read below, with the same message.
    if (!file.exists() && !file.open(QIODevice::WriteOnly)) {
        showStop(withPath(QString::fromLatin1(kIniCreationError), SettingsPath));
        return false;
    }
    file.close();
    // Read whole at start-up, before any window shows: a FIFO under this name would hang the
    // start and a link to a device would fill the memory.
    platform::BoundedFileRead text = platform::readBoundedFile(SettingsPath, kMaxSettingsFileSize);
    if (!text.bytes) {
        qWarning().noquote() << text.error;
        showStop(withPath(QString::fromLatin1(kIniCreationError), SettingsPath));
        return false;
    }
    QBuffer stream(&*text.bytes);
    stream.open(QIODevice::ReadOnly);
    settingsFile_ = std::make_unique<TMemIniData>(stream);
    return true;
}

void TFormMain::applyStoredGeometry() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The member function hides the free one of the same name, so app:: is needed to reach it. The
    // result is applied to the window below.
    const StoredGeometry stored = app::applyStoredGeometry(
        QRect(pos(), size()), screen.size(),
        [this](const QString& key, int defaultValue) { return readSetting(key, defaultValue); });
    resize(stored.rect.size());
    move(stored.rect.topLeft());
    // Maximising comes after size and place are set, so that they are what the window returns to
    // when restored. The flag is added to the state, leaving other state bits alone.
    if (stored.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Only edition 1 gets lists of its own here; for the others the combos keep what they already
// hold.
void TFormMain::applyEditionLists(int edition) {
    if (edition != 1)
        return;
    const auto refill = [this](const char* name, const QStringList& items) {
        auto* combo = component<QComboBox>(QString::fromLatin1(name));
        combo->clear();
        combo->addItems(items);
        // Filling an empty combo selects its first item; no model is chosen yet.
        combo->setCurrentIndex(-1);
    };
    refill("ComboBoxFiltraEmuOBD", {QStringLiteral("LQE52"), QStringLiteral("LQE53"),
                                    QStringLiteral("LQE54"), QStringLiteral("Zul285")});
    refill("ComboBoxFiltraTAP",
           {QStringLiteral("QELT300"), QStringLiteral("QELT400"), QStringLiteral("QELT200"),
            QStringLiteral("QELT500"), QStringLiteral("QELT600"), QStringLiteral("QELT600-3H"),
            QStringLiteral("741300005"), QStringLiteral("741300004")});
}

// A name the serial module does not know is passed over. Without a minimum, the value keeps the
// lower limit it had: MatriceAnticipi gets only the maximum of 18, while RiferimentiGiri gets both
// 800 and 5700.
void TFormMain::applyLimits() {
    const auto limit = [this](const char* name, std::optional<double> minimum, double maximum) {
        TZulSerialData* value = serial_.Value(QString::fromLatin1(name));
        if (!value)
            return;
        if (minimum)
            value->SetValueMin(*minimum);
        value->SetValueMax(maximum);
    };
    limit("MATRICE_ANTICIPI", std::nullopt, 18);
    limit("RIFERIMENTI_GIRI", 800, 7000);
    limit("MatriceAnticipi", std::nullopt, 18);
    limit("RiferimentiGiri", 800, 5700);
    limit("MappaAnticipi", 0, 18);
    limit("RifGiri", 400, 7500);
}

void TFormMain::applyVisibility() {
    // These are tags, counted from 1, so tag 4 is barButtons_[3].
    for (int tag : {8, 9, 10, 11, 4})
        barButtons_[tag - 1]->show();
    component(QStringLiteral("PanelEmulaResistenza"))->show();
    for (const char* name : {"MenuFile", "MenuConnessione", "MenuConfig", "MenuLingua"})
        component<QMenu>(QString::fromLatin1(name))->menuAction()->setVisible(true);
    action(QStringLiteral("MenuInfo"))->setVisible(true);
    // The fourteenth button takes the first one's place and goes to the bottom of the stacking
    // order, so the first stays on top where they overlap.
    barButtons_[13]->move(barButtons_[0]->x(), barButtons_[13]->y());
    barButtons_[13]->lower();
    for (const char* name : {"ZulCheckBoxAnticipoConMappa", "ValueEditExGiriAbilitaAnticipo",
                             "ValueEditExGiriDisabilitaAnticipo", "ValueEditExIsteresiRifGiri",
                             "ZulCheckBoxUsaMappa", "ZulValEditGiriAbilitaAnticipo",
                             "ZulValEditGiriDisabilitaAnticipo", "ZulValEditIsteresiRifGiri",
                             "ZulValEditNumeroCilindri", "ZulGridGiriAbilitazioneAnticipo"})
        hideAway(component(QString::fromLatin1(name)));
    QWidget* tps = component(QStringLiteral("ZulCheckBoxTPSInvertito307"));
    const QWidget* relay = component(QStringLiteral("ValueEditExGiriAttaccoRele"));
    const QWidget* map = component(QStringLiteral("MappaAnticipi307"));
    // Centres the box between the bottom of the field above and the top of the map. With the field
    // at 100 and 24 high, the map at 200 and the box 20 high: (124 + 200 - 20) / 2 = 152, which
    // leaves 28 above and 28 below. The three must share a parent for these coordinates to
    // compare.
    tps->move(tps->x(), (relay->y() + relay->height() + map->y() - tps->height()) / 2);
    for (const char* name : {"AnticipoAttuale", "AnticipoFase1"})
        if (TZulSerialData* value = serial_.Value(QString::fromLatin1(name)))
            value->SetDisableLimits(false);
}

void TFormMain::applyCaptions(int edition) {
    const auto captions =
        versionCaptions(QString::fromLatin1(platform::kProgramVersionText), edition);
    // Without captions for this version and edition, the title set in the constructor stays and
    // ProgramTitle is not assigned here.
    if (!captions)
        return;
    setWindowTitle(captions->caption);
    if (edition == 1)
        component<QLabel>(QStringLiteral("LabelTitle"))
            ->setText(QStringLiteral("QELT and OBD programming kit"));
    component<QLabel>(QStringLiteral("LabelVersion"))->setText(captions->labelVersion);
    ProgramTitle = QStringLiteral("Velmor");
}

void TFormMain::applyEditionLogo(int edition) {
    QWidget* logo = component(QStringLiteral("GroupBoxLogo"));
    if (edition == 1) {
        hideAway(logo);
        component(QStringLiteral("ImagePellaVisto"))->show();
        // applyCaptions() sets the same title, but only when it has captions; this makes sure of
        // it for edition 1 in either case.
        component<QLabel>(QStringLiteral("LabelTitle"))
            ->setText(QStringLiteral("QELT and OBD programming kit"));
    } else {
        logo->move(2, 2);
    }
}

// setParent() hands ownership to treeHolder_ and leaves the widget hidden, so whoever moves the
// tree back must also show it.
void TFormMain::parkCatalogueTree() {
    QWidget* tree = component(QStringLiteral("TreeViewVetture"));
    tree->hide();
    tree->setParent(treeHolder_);
}

void TFormMain::showStop(const QString& text) {
    platform::showMessage(text, windowTitle(), platform::MessageIcon::Stop);
}

}  // namespace app
