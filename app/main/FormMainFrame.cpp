/*
 * Builds the main window's fixed parts: the pages, the button bar, the status bar, the wait panel,
 * the actions with their menus, and the timers. buildFrame runs the steps in an order the later
 * ones depend on, since they look up widgets by object name or read captions from buttons already
 * made. Qt parents own what is created, and the members keep plain pointers to it. Most captions
 * are first texts, and several menus, buttons and actions start hidden or disabled until the
 * language, a connection or a page calls for them.
 */
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "app/main/FormMain.h"
#include "app/main/MenuItems.h"
#include "app/main/StatusBarPanels.h"
#include "app/pages/PageBinding.h"
#include "app/pages/PageBuilders.h"
#include "app/pages/PageContext.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"

namespace app {

namespace {

// Both texts point to string literals, which lets the whole table be constexpr.
struct BarButton {
    const char* name;
    const char* caption;
};

// In Tag order 1 to 14.
constexpr std::array<BarButton, TFormMain::kBarButtonCount> kBarButtons{{
    {"ButtonImageEmulatori", "Emulatori OBD"},
    {"ButtonImageVariatori", "Variatori"},
    {"ButtonImageEmuPressI", "Emulatori Pressione"},
    {"ButtonImageEmuGaugeList", "Emulatori Galleggiante"},
    {"ButtonImageProgramma", "Programma Firmware"},
    {"ButtonImageCaricaConf", "Carica Configurazione"},
    {"ButtonImageSalvaConf", "Salva Configurazione"},
    {"ButtonImageDrevo", "Drevo - Lutrin"},
    {"ButtonImageQuillo", "Quillo"},
    {"ButtonImageTessic", "Tessic - Mubrel Sarnik - Ulvar"},
    {"ButtonImageEmuPress", "Emulatore Pressione"},
    {"ButtonImageEmuGauge", "Emulatore Galleggiante"},
    {"ButtonImageEsci", "Esci"},
    {"ButtonImageUpgrade", "Upgrade"},
}};

// Indexes count from 0 while Tags count from 1, so 11 is the button of Tag 12 and 13 that of Tag
// 14. Both move if a row is inserted in the table above.
constexpr int kButtonImageEmuGauge = 11;
constexpr int kButtonImageUpgrade = 13;

// Adding the action to the window as well as to a menu keeps its shortcut working while the menu
// is hidden. The object name is what action() later searches for, and the window owns the result.
QAction& newAction(QWidget& window, const char* name, const QString& caption,
                   const QKeySequence& shortcut = {}) {
    auto* action = new QAction(caption, &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return *action;
}

// The menu and its entry in the bar get different names, such as MenuFile and MenuFileItem, so
// that a search by name can tell them apart. The entry starts hidden, and code that wants the menu
// seen must show the entry.
QMenu& newMenu(QMenuBar& bar, const char* name, const QString& caption) {
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    menu->menuAction()->setVisible(false);
    return *menu;
}

// The parent owns the label; bounds are in the parent's coordinates, as there is no layout.
QLabel& newLabel(QWidget& parent, const char* name, const QRect& bounds) {
    auto* label = new QLabel(&parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(bounds);
    label->setAlignment(Qt::AlignCenter);
    return *label;
}

}  // namespace

// The order matters. The pages come first because the map binding and the wireless button are
// found by name, and the bar comes before the actions because three of these copy its captions.
// connectCommands uses the timers and page controls made here, so it can only follow.
void TFormMain::buildFrame() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    buildPages(*client);
    bindAdvanceMap313();
    buildBar(*client);
    statusBarMain_ = new TStatusBarPanels(client);
    statusBarMain_->setObjectName(QStringLiteral("StatusBarMain"));
    statusBarMain_->SetPanelText(0, QStringLiteral("Not Connected"));
    statusBarMain_->SetPanelText(1, QStringLiteral("Model:"));
    statusBarMain_->SetPanelText(2, QStringLiteral("Conf:"));
    statusBarMain_->SetPanelText(3, QStringLiteral("Status"));
    // The window draws panels 0 and 2 itself through StatusBarMainDrawPanel; the other two keep
    // the bar's own drawing.
    statusBarMain_->SetPanelOwnerDrawn(0, true);
    statusBarMain_->SetPanelOwnerDrawn(2, true);
    statusBarMain_->OnDrawPanel = [this](QPainter& painter, int index, const QRect& rect) {
        StatusBarMainDrawPanel(painter, index, rect);
    };
    buildWaitPanel(*client);
    buildActionsAndMenus();
    buildTimers();
    setMinimumSize(1024, 745);
}

// Makes the buttons from kBarButtons side by side, then routes the clicks and the mouse events of
// each, the wireless button included, to shared handlers. The position in the table fixes both the
// place on the bar and the index in barButtons_.
void TFormMain::buildBar(QWidget& client) {
    panelButtons_ = new QWidget(&client);
    panelButtons_->setObjectName(QStringLiteral("PanelButtons"));
    panelButtons_->setAttribute(Qt::WA_StyledBackground);
    panelButtons_->setStyleSheet(
        QStringLiteral("#PanelButtons { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 #f4f6f9, stop:1 #c9d1dc); border-bottom: 1px solid #8d99a8; }"));
    // This is the window's width at the time of building; a later resize has to set the bar's
    // width again.
    panelButtons_->setGeometry(0, 0, width(), kBarHeight);
    for (std::size_t i = 0; i < kBarButtons.size(); ++i) {
        auto* button = new controls::TButtonImage(panelButtons_);
        button->setObjectName(QString::fromLatin1(kBarButtons[i].name));
        // The left edge is the index times the button width, so the first button starts at 0 and
        // the faces touch without a gap.
        button->setGeometry(static_cast<int>(i) * kBarButtonWidth, 3, kBarButtonWidth, 64);
        controls::setButtonFaces(*button, QStringLiteral("button-83x64"));
        button->SetTransparent(true);
        button->SetWordWrap(true);
        button->SetCaptionCenter(true);
        QFont font = button->font();
        font.setPointSize(8);
        button->setFont(font);
        const QString caption = QString::fromUtf8(kBarButtons[i].caption);
        button->SetCaption(caption);
        // The caption sits in the middle of the face, however many lines it takes.
        const QRect text = QFontMetrics(font).boundingRect(
            QRect(0, 0, kBarButtonWidth, 64), Qt::TextWordWrap | Qt::AlignHCenter, caption);
        // A caption 26 pixels high starts at 19, as (64 - 26) / 2; one higher than the face starts
        // at 0 instead of above it.
        button->SetCaptionTop(std::max(0, (64 - text.height()) / 2));
        barButtons_[i] = button;
    }
    // Hiding a button does not move its neighbours: the place of index 11 stays empty between the
    // two beside it.
    barButtons_[kButtonImageEmuGauge]->hide();
    barButtons_[kButtonImageUpgrade]->hide();
    // This button is looked up and not created, so it must exist before the bar is built. It stays
    // outside barButtons_, which is why ButtonDrevoClick clears it separately.
    buttonImageWireless_ = component<controls::TButtonImage>(QStringLiteral("ButtonImageWireless"));
    for (controls::TButtonImage* button : barButtons_) {
        // The loop variable is captured by value: a reference to it would be dead by the time of
        // the first click.
        button->OnClick = [this, button] { ButtonDrevoClick(button); };
        button->OnMouseEnter = [this, button] { ButtonImageEmulatoriMouseEnter(*button); };
        button->OnMouseLeave = [this, button] { ButtonImageEmulatoriMouseLeave(*button); };
    }
    buttonImageWireless_->OnClick = [this] { ButtonDrevoClick(buttonImageWireless_); };
    buttonImageWireless_->OnMouseEnter = [this] {
        ButtonImageEmulatoriMouseEnter(*buttonImageWireless_);
    };
    buttonImageWireless_->OnMouseLeave = [this] {
        ButtonImageEmulatoriMouseLeave(*buttonImageWireless_);
    };
}

// Creates the tab control and lets each builder add its part, then keeps pointers to the widgets
// that the rest of the window uses often. The searches by name must stay behind the builder that
// makes the widget.
void TFormMain::buildPages(QWidget& client) {
    pageControlModel_ = new QTabWidget(&client);
    pageControlModel_->setObjectName(QStringLiteral("PageControlModel"));
    pageControlModel_->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: %1px; padding: 0 6px; }").arg(kTabHeight - 2));
    // The holder is a hidden child of the window itself, not of the client area, and must exist
    // before buildCataloguePages receives it.
    treeHolder_ = new QWidget(this);
    treeHolder_->setObjectName(QStringLiteral("TreeHolder"));
    treeHolder_->hide();
    pages::buildInfoPage(*pageControlModel_);
    pages::buildCataloguePages(*pageControlModel_, *treeHolder_);
    treeViewVetture_ = component(QStringLiteral("TreeViewVetture"));
    // The context ends with this method, so nothing that outlives the building may keep a
    // reference to it.
    const pages::PageContext context{serial_, level_};
    pages::buildPage307(*pageControlModel_, context);
    pages::buildPage312(*pageControlModel_, context);
    pages::buildPage313(*pageControlModel_, context);
    pages::buildEmuPressPage(*pageControlModel_, context);
    pages::buildLevelPages(*pageControlModel_, context);
    tabSheetInfo_ = component(QStringLiteral("TabSheetInfo"));
    tabSheet307_308_ = component(QStringLiteral("TabSheet307_308"));
    tabOscilloscopio_ = component(QStringLiteral("TabOscilloscopio"));
    // Later code uses this pointer without a test, for example in PopupMenuAllowed, so the name
    // must match the one given by the page 313 builder.
    pageControlZul313N_ = component<QTabWidget>(QStringLiteral("PageControlZul313N"));
}

// The page builders do not see the data modules: the map meets its values here.
void TFormMain::bindAdvanceMap313() {
    // The matrix takes its cells from one value and its column and row headings from two others;
    // the third text passed with each is its display format.
    auto* map = component<controls::TZulGrid>(QStringLiteral("MappaAnticipi313"));
    pages::bindMatrix(*map, serial_, u"MappaAnticipi", QStringLiteral("0°"));
    pages::bindBreakpoints(*map, map->ColReferences(), serial_, u"RifGiri", QStringLiteral("0"));
    pages::bindBreakpoints(*map, map->RowReferences(), serial_, u"RiferimentiTPS313",
                           QStringLiteral("0.00"));
    controls::TGridWorkingPoint& point = map->WorkingPoint();
    // The two coordinates must be in the units of the headings bound above: columns follow RifGiri
    // and rows follow RiferimentiTPS313.
    point.SetHorizontalPosition(serial_.ValueAs<TZulPacketData>(u"GiriAttuali"));
    point.SetVerticalPosition(serial_.ValueAs<TZulPacketData>(u"TPSReal"));
    point.SetEnabled(true);
    point.SetVisible(true);
    // This comes after the bindings and before CellRect is asked for the rows, so that the labels
    // are placed against the finished grid.
    map->loaded();
    // The step labels name the rows the switch's steps 0 to 3 mark.
    int row = map->FixedRows();
    for (const char* name : {"Label6Gradi", "Label9Gradi", "Label12Gradi", "Label15Gradi"}) {
        QWidget* label = component(QString::fromLatin1(name));
        const QRect cell =
            map->CellRect(0, row++).translated(map->pos() + map->contentsRect().topLeft());
        // The cell is first moved into the coordinates of the map's parent, which the labels must
        // share. With the map at y 50, a frame of 1 and a cell at 40 that is 20 high, the cell
        // runs from 91 to 110, its centre is 100, and a label 16 high goes to 92. The x position
        // is kept.
        label->move(label->x(), cell.center().y() - label->height() / 2);
    }
}

// Builds the panel that ShowWaitPanel raises during blocking work. It is a child of the client
// area with a size but no position here, and it starts hidden, so the raise is what puts it over
// the pages.
void TFormMain::buildWaitPanel(QWidget& client) {
    panelAttesa_ = new QFrame(&client);
    panelAttesa_->setObjectName(QStringLiteral("PanelAttesa"));
    panelAttesa_->resize(kWaitPanelWidth, kWaitPanelHeight);
    panelAttesa_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelAttesa_->setLineWidth(2);
    // A child widget normally lets its parent show through; filling the background with the
    // palette's window colour keeps the page behind from mixing with the text.
    panelAttesa_->setAutoFillBackground(true);
    QPalette silver = panelAttesa_->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    panelAttesa_->setPalette(silver);
    labelWaitProg_ = &newLabel(*panelAttesa_, "LabelWaitProg", QRect(10, 12, 340, 40));
    labelWaitProg_->setWordWrap(true);
    labelLoad_ = &newLabel(*panelAttesa_, "LabelLoad", QRect(10, 56, 340, 20));
    progressBarLoad_ = new QProgressBar(panelAttesa_);
    progressBarLoad_->setObjectName(QStringLiteral("ProgressBarLoad"));
    // No range is set, so Qt's default of 0 to 100 applies and a position can be shown directly as
    // a percentage.
    progressBarLoad_->setGeometry(10, 80, 340, 20);
    labelDebug_ = &newLabel(*panelAttesa_, "LabelDebug", QRect(10, 104, 340, 18));
    // Hidden on its own account, so it stays out of sight when the panel is shown, until
    // ShowDebugText asks for it.
    labelDebug_->hide();
    panelAttesa_->hide();
}

QAction* TFormMain::action(const QString& name) const {
    return actionNamed(*this, name);
}

// Creates the actions once and then places them in the menu bar and in the context menu. The
// connection, real time and oscilloscope actions get no handler here: connectCommands finds them
// by name and attaches it.
void TFormMain::buildActionsAndMenus() {
    QAction& connect = newAction(*this, "ActionConnect", QStringLiteral("Connetti"),
                                 QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction& disconnect = newAction(*this, "ActionDisconnect", QStringLiteral("Disconnetti"),
                                    QKeySequence(Qt::CTRL | Qt::Key_D));
    // There is no link yet: deConnected enables this action and resetAfterDisconnection disables
    // it again.
    disconnect.setEnabled(false);
    QAction& connect9600 =
        newAction(*this, "ActionConnectZul313N", QStringLiteral("Connetti a 9600"),
                  QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction& realTime =
        newAction(*this, "ActionShowRealTime", QStringLiteral("Mostra pannello real time"),
                  QKeySequence(Qt::CTRL | Qt::Key_S));
    realTime.setEnabled(false);
    QAction& vertical =
        newAction(*this, "ActionVerticalPanel", QStringLiteral("Pannello Verticale"));
    vertical.setCheckable(true);
    vertical.setEnabled(false);
    QObject::connect(&vertical, &QAction::triggered, this,
                     [this] { ActionVerticalPanelExecute(); });
    QAction& scope = newAction(*this, "ActionScope", QStringLiteral("Oscilloscopio"),
                               QKeySequence(Qt::CTRL | Qt::Key_O));
    // Until the language is applied these take their bar button's caption.
    QAction& load = newAction(*this, "ActionCaricaFile", barButtons_[5]->Caption());
    // The indexes follow kBarButtons: 4 to 6 are the programming, load and save buttons, so
    // reordering the table would give these actions the wrong captions.
    QAction& save = newAction(*this, "ActionSalvaFile", barButtons_[6]->Caption());
    QAction& program = newAction(*this, "ActionProgramma", barButtons_[4]->Caption());
    // Capturing the reference is sound after this method returns, because it refers to the action
    // on the heap, which the window owns, and not to a local variable.
    QObject::connect(&load, &QAction::triggered, this,
                     [this, &load] { ActionCaricaFileExecute(&load); });
    QObject::connect(&save, &QAction::triggered, this,
                     [this, &save] { ActionSalvaFileExecute(&save); });
    QObject::connect(&program, &QAction::triggered, this,
                     [this, &program] { ActionProgrammaExecute(&program); });
    QAction& exit = newAction(*this, "ActionEsci", QStringLiteral("Esci"));
    QObject::connect(&exit, &QAction::triggered, this, [this] { ActionEsciExecute(); });
    QAction& toolbar = newAction(*this, "ActionShowToolbar", QStringLiteral("Mostra Toolbar"),
                                 QKeySequence(Qt::Key_F11));
    toolbar.setCheckable(true);
    toolbar.setChecked(true);
    QAction& marker = newAction(*this, "ActionMarker", QStringLiteral("Add Marker"),
                                QKeySequence(Qt::Key_Insert));
    marker.setData(51);

    QMenuBar& bar = *menuBar();
    bar.setObjectName(QStringLiteral("MainMenu"));
    QMenu& file = newMenu(bar, "MenuFile", QStringLiteral("File"));
    addActionItem(file, QStringLiteral("MenuCaricaFile"), load);
    addActionItem(file, QStringLiteral("MenuSalvaFile"), save);
    addActionItem(file, QStringLiteral("MenuEsci"), exit);
    QMenu& connection = newMenu(bar, "MenuConnessione", QStringLiteral("Connessione"));
    addActionItem(connection, QStringLiteral("MenuConnetti"), connect);
    addActionItem(connection, QStringLiteral("MenuDisconnetti"), disconnect);
    QMenu& config = newMenu(bar, "MenuConfig", QStringLiteral("Config"));
    addActionItem(config, QStringLiteral("PannelloRealTimeON1"), realTime);
    addActionItem(config, QStringLiteral("MenuVerticalPanel"), vertical);
    addActionItem(config, QStringLiteral("MenuOscilloscope"), scope);
    menuLingua_ = &newMenu(bar, "MenuLingua", QStringLiteral("Lingua"));
    QMenu& chart = newMenu(bar, "MenuGrafico", QStringLiteral("Grafico"));
    // The chart menu belongs to the oscilloscope: PageControlZul313NChange enables it there and
    // disables it on the other sub-pages.
    chart.setEnabled(false);
    // The first entry spells out std::pair so that the list's type can be deduced; the remaining
    // ones are converted to it. Plain braces throughout would not compile.
    for (const auto& [name, caption] : {std::pair{"MenuAcquisisci", "Acquisisci"},
                                        {"MenuFullVawe", "Full Wave"},
                                        {"MenuEsporta", "Esporta"},
                                        {"MenuPrint", "Stampa"}})
        chart.addAction(QString::fromLatin1(caption))->setObjectName(QString::fromLatin1(name));
    // This entry is an action placed directly on the bar, without a menu, so clicking it triggers
    // MenuInfoClick at once.
    QAction* info = bar.addAction(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("MenuInfo"));
    info->setVisible(false);
    QObject::connect(info, &QAction::triggered, this, [this] { MenuInfoClick(); });

    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu"));
    addActionItem(*popupMenu_, QStringLiteral("Connetti1"), connect);
    addActionItem(*popupMenu_, QStringLiteral("ForzaBaud9600"), connect9600);
    addActionItem(*popupMenu_, QStringLiteral("Disconnetti1"), disconnect);
    // The separator is made but hidden, which keeps its place between the connection items and the
    // real time item.
    popupMenu_->addSeparator()->setVisible(false);
    addActionItem(*popupMenu_, QStringLiteral("PannelloRealTimeON2"), realTime);
    popupMenu_->addSeparator();
    // With this policy Qt only emits the signal and leaves the menu to the handler, which can then
    // refuse it over the oscilloscope.
    setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (PopupMenuAllowed())
            popupMenu_->popup(mapToGlobal(at));
    });
}

// The timers are created stopped, and setting an interval does not start them. The names serve
// searches, the members direct use.
void TFormMain::buildTimers() {
    const auto newTimer = [this](const char* name, int interval) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        return timer;
    };
    // One second between checks of the link; ActionConnectExecute starts it for the module types
    // without a central poll.
    timerConnectionVerify_ = newTimer("TimerConnectionVerify", 1000);
    timerAcq_ = newTimer("TimerAcq", 100);
    // An interval of 0 would fire at every pass of the event loop, so a real interval belongs in
    // place before a start that should pace itself.
    timerRepeatButton_ = newTimer("TimerRepeatButton", 0);
}

}  // namespace app
