/*
 * Builds the widgets of the catalogue: the tab pages, the tree of entries and the group of filters
 * and buttons beside it. The tree and the group are placed once in a shared holder, not once per
 * page. No signals are connected and no entries are loaded here; the object names identify the
 * widgets to other code.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/pages/FilterComboBox.h"
#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"
#include "device/files/catalogue/CatalogFile.h"

namespace app::pages {

namespace {

constexpr int kTreeIndent = 53;
constexpr int kLogoSize = 50;
constexpr int kSmallestFont = 1;
constexpr int kLargestFont = 28;

// The tree is for choosing only: entries cannot be edited in place.
void buildTree(QWidget& treeHolder) {
    auto& tree =
        place<QTreeWidget>(treeHolder, QStringLiteral("TreeViewVetture"), QRect(4, 4, 600, 560));
    tree.setHeaderHidden(true);
    // The user chooses by the firmware at the end of an entry: the one column is as wide as the
    // widest entry, nothing is cut short, and the tree scrolls sideways to it.
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree.setTextElideMode(Qt::ElideNone);
    tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setIndentation(kTreeIndent);
    tree.setIconSize(QSize(kLogoSize, kLogoSize));
    // A fixed pitch lines up the "-> " of every entry.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // Lets Qt pick another fixed-pitch font where the named one is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    tree.setFont(font);
    // Changes a copy of the palette, so the other colours stay as they were.
    QPalette blue = tree.palette();
    blue.setColor(QPalette::Text, Qt::blue);
    tree.setPalette(blue);
}

}  // namespace

// Four pages are added but only three have a filter; TabSheetEmuGalList has none.
void buildCataloguePages(QTabWidget& pages, QWidget& treeHolder) {
    for (const char* name :
         {"TabSheetEmuOBD", "TabSheetTAP", "TabSheetEmuPressList", "TabSheetEmuGalList"})
        addPage(pages, QString::fromLatin1(name));
    buildTree(treeHolder);

    auto& group =
        place<QGroupBox>(treeHolder, QStringLiteral("GroupBoxButtons"), QRect(612, 4, 400, 560));
    place<QLabel>(group, QStringLiteral("LabelFiltraPerModello"), QRect(12, 24, 376, 20),
                  QStringLiteral("Filtra per modello"));
    // One filter shows at a time, that of the page holding the group; the Tag tells which.
    const struct {
        const char* name;
        CatalogKind kind;
        // How many model names to ask for, numbered from 0: the TAP filter asks for 0 to 7.
        int models;
    } filters[] = {{"ComboBoxFiltraEmuOBD", CatalogKind::Obd, 4},
                   {"ComboBoxFiltraTAP", CatalogKind::Tap, 8},
                   {"ComboBoxFiltraEmuPress", CatalogKind::Pressure, 2}};
    int tag = 0;
    // The three filters lie on the same rectangle, so showing two at once would stack them.
    for (const auto& filter : filters) {
        auto& combo =
            place<FilterComboBox>(group, QString::fromLatin1(filter.name), QRect(12, 48, 376, 26));
        // The Tag follows the order of the table: 0 for OBD, 1 for TAP, 2 for pressure. Reordering
        // the rows changes the Tags.
        combo.setProperty("Tag", tag++);
        // Items are added in model order, starting with model 0.
        for (int model = 0; model < filter.models; ++model)
            combo.addItem(CatalogModelNames(filter.kind, model));
    }
    // Disabled from the start, so it cannot be pressed until other code enables it.
    place<QPushButton>(group, QStringLiteral("ButtonProgramma"), QRect(12, 90, 180, 40),
                       QStringLiteral("Programma"))
        .setEnabled(false);
    place<QPushButton>(group, QStringLiteral("ButtonRefresh"), QRect(208, 90, 180, 40),
                       QStringLiteral("Leggi"));
    place<QLabel>(group, QStringLiteral("LabelDimFont"), QRect(12, 150, 180, 20),
                  QStringLiteral("Dimensione font"));
    auto& fontSize =
        place<QSpinBox>(group, QStringLiteral("SpinEditDimFont"), QRect(200, 146, 80, 26));
    // Qt needs a font size above zero, so the range starts at 1.
    fontSize.setRange(kSmallestFont, kLargestFont);
    // The label and its combo both start hidden and belong together, so they should be shown and
    // hidden as a pair.
    place<QLabel>(group, QStringLiteral("LabelNCilindri"), QRect(12, 190, 180, 20),
                  QStringLiteral("Numero cilindri"))
        .hide();
    auto& cylinders =
        place<QComboBox>(group, QStringLiteral("ComboBoxNCilindri"), QRect(200, 186, 80, 26));
    // The position is not the count, and 7 is absent: position 0 means 3 cylinders and position 4
    // means 8.
    cylinders.addItems({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                        QStringLiteral("6"), QStringLiteral("8")});
    cylinders.hide();
}

}  // namespace app::pages
