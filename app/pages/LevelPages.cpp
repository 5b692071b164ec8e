#include <QTabWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"

namespace app::pages {

void buildLevelPages(QTabWidget& pages) {
    addPage(pages, QStringLiteral("TabSheetEmuLivello"));
    addPage(pages, QStringLiteral("TabSheetLivelloUSA"));
}

}  // namespace app::pages
