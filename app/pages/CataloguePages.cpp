#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"

namespace app::pages {

void buildCataloguePages(QTabWidget& pages, QWidget& treeHolder) {
    for (const char* name :
         {"TabSheetEmuOBD", "TabSheetTAP", "TabSheetEmuPressList", "TabSheetEmuGalList"})
        addPage(pages, QString::fromLatin1(name));

    auto& tree =
        place<QTreeWidget>(treeHolder, QStringLiteral("TreeViewVetture"), QRect(4, 4, 600, 560));
    tree.setHeaderHidden(true);

    auto& group =
        place<QGroupBox>(treeHolder, QStringLiteral("GroupBoxButtons"), QRect(612, 4, 400, 560));
    place<QLabel>(group, QStringLiteral("LabelFiltraPerModello"), QRect(12, 24, 376, 20),
                  QStringLiteral("Filtra per modello"));
    int top = 48;
    for (const char* name :
         {"ComboBoxFiltraEmuOBD", "ComboBoxFiltraTAP", "ComboBoxFiltraEmuPress"}) {
        place<QComboBox>(group, QString::fromLatin1(name), QRect(12, top, 376, 26));
        top += 34;
    }
    place<QPushButton>(group, QStringLiteral("ButtonProgramma"), QRect(12, 160, 180, 40),
                       QStringLiteral("Programma"))
        .setEnabled(false);
    place<QPushButton>(group, QStringLiteral("ButtonRefresh"), QRect(208, 160, 180, 40),
                       QStringLiteral("Leggi"));
    auto& fontSize =
        place<QSpinBox>(group, QStringLiteral("SpinEditDimFont"), QRect(12, 216, 80, 26));
    fontSize.setRange(6, 30);
    place<QLabel>(group, QStringLiteral("LabelNCilindri"), QRect(12, 256, 180, 20),
                  QStringLiteral("Numero cilindri"))
        .hide();
    auto& cylinders =
        place<QComboBox>(group, QStringLiteral("ComboBoxNCilindri"), QRect(200, 252, 80, 26));
    cylinders.addItems({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                        QStringLiteral("6"), QStringLiteral("8")});
    cylinders.hide();
}

}  // namespace app::pages
