#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"

namespace app::pages {

void buildEmuPressPage(QTabWidget& pages) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheetEmuPress"));
    auto& resistance =
        place<QFrame>(page, QStringLiteral("PanelEmulaResistenza"), QRect(8, 8, 400, 120));
    resistance.setFrameShape(QFrame::StyledPanel);
    resistance.hide();
    place<QCheckBox>(page, QStringLiteral("SchedaAlimentataDaGas"), QRect(8, 140, 300, 24),
                     QStringLiteral("Scheda alimentata da gas"));
}

}  // namespace app::pages
