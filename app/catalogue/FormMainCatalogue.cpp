/*
 * Shows the catalogues on four tab pages that share a single tree and button group, moved to
 * whichever page is opened. ShowCatalogPage finds the page in kCataloguePages, reparents the
 * shared widgets and, when needed, has LoadCatalog read the file and fill the tree. Brands become
 * top-level items and entries their children; the handlers tell the two apart by parent(). The
 * module's identity in serial_ preselects a filter and decides whether an entry can be programmed.
 * connectCatalogue wires the widgets, and catalogueEvent supplies key presses and page resizes.
 */
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "app/pages/FilterComboBox.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/files/catalogue/CatalogFile.h"
#include "device/files/ini/MemIniData.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/personalisation/PersonalisationLibrary.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace app {

namespace {

using pages::FilterComboBox;

struct CataloguePage {
    const char* page;
    CatalogKind kind;
    // None on the level-gauge page, which lists every entry.
    const char* filter;
};

// Row order matters: the first three indexes are the Tag values that ComboBoxFiltraTAPChange reads
// from the filters.
constexpr CataloguePage kCataloguePages[] = {
    {"TabSheetEmuOBD", CatalogKind::Obd, "ComboBoxFiltraEmuOBD"},
    {"TabSheetTAP", CatalogKind::Tap, "ComboBoxFiltraTAP"},
    {"TabSheetEmuPressList", CatalogKind::Pressure, "ComboBoxFiltraEmuPress"},
    {"TabSheetEmuGalList", CatalogKind::Gauge, nullptr},
};

constexpr int kZul312Model = 2;
// Below this window width the tree's font is the small one, whatever the user chose.
constexpr int kSmallWindowWidth = 1024;
constexpr int kSmallWindowFont = 12;

}  // namespace

QString TFormMain::catalogFile(CatalogKind kind) const {
    const QString folder = serial_.DataFolder();
    switch (kind) {
        case CatalogKind::Obd:
            return folder + QStringLiteral("Header.clf");
        case CatalogKind::Tap:
            return folder + TapCatalogFile;
        case CatalogKind::Pressure:
            return folder + QStringLiteral("HeaderEMU.clf");
        case CatalogKind::Gauge:
            break;
    }
    return folder + QStringLiteral("HeaderGal.clf");
}

// Opens the given catalogue page and ignores any other. The tree is refilled only if it comes from
// another page or if the filter's index changes to the module's model; going back to the page that
// still holds the tree keeps its entries.
void TFormMain::ShowCatalogPage(QWidget* page) {
    const auto* shown =
        std::find_if(std::begin(kCataloguePages), std::end(kCataloguePages),
                     [this, page](const CataloguePage& candidate) {
                         return component(QString::fromLatin1(candidate.page)) == page;
                     });
    if (shown == std::end(kCataloguePages))
        return;
    auto* filter =
        shown->filter ? component<FilterComboBox>(QString::fromLatin1(shown->filter)) : nullptr;
    const int variant = serial_.Identity.DeviceModelIndex;
    const bool active = pageControlModel_->currentWidget() == page;
    // An open page is left alone if no model is known (-1) or its filter already shows it. The
    // gauge page has no filter and always goes on.
    if (active && filter && (variant == -1 || variant == filter->currentIndex()))
        return;

    for (const CataloguePage& each : kCataloguePages)
        if (each.filter)
            component<FilterComboBox>(QString::fromLatin1(each.filter))->blankText();
    ButtonDrevoClick(nullptr);
    barButtons_[static_cast<int>(shown->kind) - 1]->SetSelected(true);
    component(QStringLiteral("LabelFiltraPerModello"))->setVisible(filter != nullptr);

    auto* tree = component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    bool reload = false;
    if (!active) {
        reload = tree->parentWidget() != page;
        QWidget* group = component(QStringLiteral("GroupBoxButtons"));
        tree->setParent(page);
        group->setParent(page);
        // setParent hides a widget, so both must be shown again.
        tree->show();
        group->show();
        for (const CataloguePage& each : kCataloguePages)
            if (each.filter)
                component(QString::fromLatin1(each.filter))->setVisible(&each == shown);
        if (shown->kind != CatalogKind::Tap) {
            component(QStringLiteral("LabelNCilindri"))->hide();
            component(QStringLiteral("ComboBoxNCilindri"))->hide();
        }
        pageControlModel_->setCurrentWidget(page);
        // Laid out only now, because the method works from the tree's new parent.
        TabSheetEmuOBDResize();
        tree->setFocus();
    }
    // During an operation the page may change, but the catalogue is not read again.
    if (Busy)
        return;

    const int kind = static_cast<int>(shown->kind);
    // The module's model is applied only on the page of its own catalogue kind, as the index means
    // a row of that page's filter.
    if (filter && variant != -1 && serial_.Identity.DeviceCatalogKind == kind) {
        const int before = filter->currentIndex();
        filter->setItemIndex(variant);
        reload = reload || filter->currentIndex() != before;
        if (reload)
            LoadCatalog(catalogFile(shown->kind), shown->kind, variant);
    } else if (reload) {
        LoadCatalog(catalogFile(shown->kind), shown->kind, -1);
    }
}

// False leaves the tree's items as they were: both failures return before clear(). A file that
// exists but gives no data is reported here, since readCatalog returns true for it.
bool TFormMain::LoadCatalog(const QString& path, CatalogKind kind, int modelIndex) {
    std::unique_ptr<TMemIniData> ini;
    if (!readCatalog(path, ini))
        return false;
    if (!ini) {
        showStop(QStringLiteral("Decrypt error!"));
        return false;
    }
    if (kind == CatalogKind::Tap && modelIndex != kZul312Model) {
        component(QStringLiteral("LabelNCilindri"))->hide();
        component(QStringLiteral("ComboBoxNCilindri"))->hide();
    }
    auto* tree = component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    tree->clear();
    // Stays disabled until the new items are in, also while the notices below are shown.
    tree->setEnabled(false);

    CatalogTreeOptions options;
    options.kind = kind;
    options.modelIndex = modelIndex;
    options.customerCode = CustomerCode;
    options.edition = serial_.PersonalisationId();
    options.text27 = translator_.GetString(texts::mainWindow::kCatalogueEntryNotFound, 0);
    options.text28 = translator_.GetString(texts::mainWindow::kZul312NBrand, 0);
    options.logo = [this](const QString& name) {
        return personalisation_ ? personalisation_->bitmap(name) : QByteArray();
    };
    const CatalogTree model = buildCatalogTree(*ini, options);
    for (const QString& notice : model.notices)
        platform::showMessage(notice, windowTitle(), platform::MessageIcon::None);

    QList<QTreeWidgetItem*> brands;
    brands.reserve(static_cast<qsizetype>(model.brands.size()));
    for (const CatalogBrandNode& brand : model.brands) {
        QIcon logo;
        // An absent or undecodable picture leaves the icon empty; the brand is still listed.
        if (QPixmap picture; !brand.logo.isEmpty() && picture.loadFromData(brand.logo, "PNG"))
            logo = QIcon(picture);
        auto* brandItem = new QTreeWidgetItem(QStringList(brand.caption));
        brandItem->setIcon(0, logo);
        for (const CatalogEntryNode& entry : brand.entries) {
            // Constructed under its brand, so the brand owns it and parent() is non-null.
            auto* entryItem = new QTreeWidgetItem(brandItem, QStringList(entry.caption));
            if (entry.showsLogo)
                entryItem->setIcon(0, logo);
        }
        brands.append(brandItem);
    }
    tree->addTopLevelItems(brands);
    tree->setEnabled(true);
    return true;
}

// Unlike LoadCatalog, gives a plain false with no message when the file exists but yields no data.
bool TFormMain::LoadCatalogIni(const QString& path, std::unique_ptr<TMemIniData>& ini) {
    return readCatalog(path, ini) && ini;
}

// True means only that the file exists; ini is still null if its content could not be read, so
// callers must test it.
bool TFormMain::readCatalog(const QString& path, std::unique_ptr<TMemIniData>& ini) {
    ini.reset();
    if (!QFileInfo(path).isFile()) {
        showStop(QStringLiteral("Il file ") + path + QStringLiteral(" non esiste!"));
        return false;
    }
    ini = readCatalogFile(path);
    return true;
}

void TFormMain::ComboBoxFiltraTAPChange(QObject* sender) {
    const auto* filter = qobject_cast<const QComboBox*>(sender);
    if (!filter)
        return;
    const int tag = filter->property("Tag").toInt();
    // Index 3 is the gauge page, which has no filter.
    if (tag < 0 || tag > 2)
        return;
    const CataloguePage& page = kCataloguePages[tag];
    LoadCatalog(catalogFile(page.kind), page.kind, filter->currentIndex());
}

// Puts the group at the right edge and gives the tree the rest, with the tree's own x as the
// margin. With a page 1000 wide, a group of 200 and x at 8, the group starts at 792 and the tree
// is 776 wide, leaving 8 between them.
void TFormMain::TabSheetEmuOBDResize() {
    auto* tree = component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    const QWidget* page = tree->parentWidget();
    QWidget* group = component(QStringLiteral("GroupBoxButtons"));
    // While the tree sits in treeHolder_ and not on a page, there is nothing to lay out.
    if (!page || page == treeHolder_)
        return;
    const int margin = tree->x();
    group->setGeometry(page->width() - group->width() - margin, group->y(), group->width(),
                       page->height() - statusBarMain_->height() + 10);
    tree->resize(group->x() - 2 * margin, group->height());
    if (width() <= kSmallWindowWidth) {
        QFont font = tree->font();
        font.setPointSize(kSmallWindowFont);
        tree->setFont(font);
    }
}

void TFormMain::SpinEditDimFontChange() {
    auto* tree = component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    QFont font = tree->font();
    font.setPointSize(component<QSpinBox>(QStringLiteral("SpinEditDimFont"))->value());
    tree->setFont(font);
}

// A brand row has no parent and cannot be programmed. The state is set when the current item
// changes, and ButtonProgrammaClick tests the module again for itself.
void TFormMain::TreeViewVettureChange() {
    const QTreeWidgetItem* item =
        component<QTreeWidget>(QStringLiteral("TreeViewVetture"))->currentItem();
    const DeviceIdentity& id = serial_.Identity;
    component(QStringLiteral("ButtonProgramma"))
        ->setEnabled(item && item->parent() && (id.DeviceOnline || id.BootloaderMode));
}

void TFormMain::TreeViewVettureDblClick() {
    const QTreeWidgetItem* item =
        component<QTreeWidget>(QStringLiteral("TreeViewVetture"))->currentItem();
    if (item && item->parent())
        ButtonProgrammaClick(nullptr);
}

// True tells catalogueEvent to stop the key there. Enter programs an entry but opens or closes a
// brand; other keys stay with the tree.
bool TFormMain::TreeViewVettureKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    QTreeWidgetItem* item =
        component<QTreeWidget>(QStringLiteral("TreeViewVetture"))->currentItem();
    if (item && item->parent())
        ButtonProgrammaClick(nullptr);
    else if (item)
        item->setExpanded(!item->isExpanded());
    return true;
}

bool TFormMain::catalogueEvent(QObject* watched, QEvent* event) {
    // Every event of the program passes here: the tree is compared before anything is looked up.
    if (!treeViewVetture_)
        return false;
    if (event->type() == QEvent::KeyPress && watched == treeViewVetture_)
        return TreeViewVettureKeyDown(static_cast<QKeyEvent*>(event)->key());
    // The parent is looked up each time because the tree moves between pages; returning false lets
    // the page handle its resize too.
    if (event->type() == QEvent::Resize && watched == treeViewVetture_->parentWidget())
        TabSheetEmuOBDResize();
    return false;
}

void TFormMain::connectCatalogue() {
    for (const CataloguePage& page : kCataloguePages) {
        if (!page.filter)
            continue;
        auto* filter = component<FilterComboBox>(QString::fromLatin1(page.filter));
        filter->setCurrentIndex(-1);
        // Qt emits activated only for the user's own choice, so setCurrentIndex above loads
        // nothing. The filter is passed along because its Tag picks the row.
        QObject::connect(filter, &QComboBox::activated, this,
                         [this, filter] { ComboBoxFiltraTAPChange(filter); });
    }
    auto* tree = component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    QObject::connect(tree, &QTreeWidget::currentItemChanged, this,
                     [this] { TreeViewVettureChange(); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, this,
                     [this] { TreeViewVettureDblClick(); });
    QObject::connect(component<QSpinBox>(QStringLiteral("SpinEditDimFont")),
                     &QSpinBox::valueChanged, this, [this] { SpinEditDimFontChange(); });
    auto* program = component<QPushButton>(QStringLiteral("ButtonProgramma"));
    QObject::connect(program, &QPushButton::clicked, this,
                     [this, program] { ButtonProgrammaClick(program); });
}

}  // namespace app
