#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"

namespace app::pages {

void buildPage312(QTabWidget& pages) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheet312"));
    QWidget* advance =
        &addSubPages(page, QStringLiteral("PageControl312N"),
                     QStringLiteral("TabSheetAnticipi312N"), QStringLiteral("Anticipi"));

    place<QCheckBox>(*advance, QStringLiteral("ZulCheckBoxUsaMappa"), QRect(8, 16, 240, 24),
                     QStringLiteral("Usa mappa"));
    int top = 48;
    for (const char* name : {"ZulValEditGiriAbilitaAnticipo", "ZulValEditGiriDisabilitaAnticipo",
                             "ZulValEditIsteresiRifGiri", "ZulValEditNumeroCilindri"}) {
        place<QSpinBox>(*advance, QString::fromLatin1(name), QRect(8, top, 120, 26))
            .setRange(0, 9999);
        top += 32;
    }
}

}  // namespace app::pages
