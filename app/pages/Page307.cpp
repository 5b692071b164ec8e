#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"

namespace app::pages {

void buildPage307(QTabWidget& pages) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheet307_308"));
    QWidget* advance =
        &addSubPages(page, QStringLiteral("PageControl307"),
                     QStringLiteral("TabSheetAnticipi307308"), QStringLiteral("Anticipi"));

    place<QTableWidget>(*advance, QStringLiteral("MappaAnticipi307"), QRect(8, 160, 640, 300), 6,
                        10);
    place<QSpinBox>(*advance, QStringLiteral("ValueEditExGiriAttaccoRele"), QRect(8, 16, 120, 26))
        .setRange(0, 9999);
    place<QCheckBox>(*advance, QStringLiteral("ZulCheckBoxTPSInvertito307"), QRect(8, 80, 240, 24),
                     QStringLiteral("TPS invertito"));
    place<QCheckBox>(*advance, QStringLiteral("CalcolaSu720Gradi"), QRect(260, 80, 240, 24),
                     QStringLiteral("Calcola su 720 gradi"));
    place<QTableWidget>(*advance, QStringLiteral("ZulGridRiferimenti"), QRect(660, 160, 330, 60), 1,
                        4);
    place<QCheckBox>(*advance, QStringLiteral("ZulCheckBoxAnticipoConMappa"),
                     QRect(660, 16, 240, 24), QStringLiteral("Anticipo con mappa"));
    int top = 48;
    for (const char* name : {"ValueEditExGiriAbilitaAnticipo", "ValueEditExGiriDisabilitaAnticipo",
                             "ValueEditExIsteresiRifGiri"}) {
        place<QSpinBox>(*advance, QString::fromLatin1(name), QRect(660, top, 120, 26))
            .setRange(0, 9999);
        top += 32;
    }
}

}  // namespace app::pages
