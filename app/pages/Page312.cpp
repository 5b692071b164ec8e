/*
 * Builds the page for module 312 as one group: an advance map over engine speed and throttle, the
 * switch for using it, and four number fields. Unlike the 307 map, this one takes both of its axes
 * from the module. Its controls are bound to context.serial while they are placed, so the module's
 * entries must exist before the page is built.
 */
#include <QGroupBox>
#include <QTabWidget>

#include "app/pages/PageBinding.h"
#include "app/pages/PageBuilders.h"
#include "app/pages/PageContext.h"
#include "app/pages/PageControls.h"
#include "app/pages/PageWidgets.h"
#include "controls/grid/ZulGrid.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace app::pages {

void buildPage312(QTabWidget& pages, const PageContext& context) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheet312"));
    QWidget& advance =
        addSubPages(page, QStringLiteral("PageControl312N"), QStringLiteral("TabSheetAnticipi312N"),
                    QStringLiteral("Anticipi"));
    auto& group = place<QGroupBox>(advance, QStringLiteral("GroupBoxMappa312"),
                                   QRect(10, 10, 700, 200), QStringLiteral("Mappa anticipi"));
    auto& map = placeGrid(group, QStringLiteral("MappaAnticipi312"), QRect(10, 30, 680, 150));
    // bindBreakpoints keeps both axes ascending. Axes, matrix, formats and corner text are all set
    // before loaded() is called.
    bindBreakpoints(map, map.ColReferences(), context.serial, u"RiferimentiGiri",
                    QStringLiteral("0"));
    bindBreakpoints(map, map.RowReferences(), context.serial, u"RiferimentiTps",
                    QStringLiteral("0.00"));
    bindMatrix(map, context.serial, u"MatriceAnticipi", QStringLiteral("0°"));
    map.SetReferenceText(QStringLiteral("TPS/giri"));
    map.loaded();

    // The module's own switches, which this page leaves as the module holds them: the cylinder
    // count comes from the catalogue's combo.
    bindNumber(
        placeCheckBox(group, QStringLiteral("ZulCheckBoxUsaMappa"), QRect(10, 190, 200, 24), 1),
        context.serial, u"UsaMappa");
    int left = 10;
    // The first element spells out std::pair and so fixes the list's type; the rows after it need
    // only braces.
    for (const auto& [name, entry] :
         {std::pair{"ZulValEditGiriAbilitaAnticipo", u"RPMAdvanceEnable"},
          {"ZulValEditGiriDisabilitaAnticipo", u"RPMAdvanceDisable"},
          {"ZulValEditIsteresiRifGiri", u"RPMRefHysteresys"},
          {"ZulValEditNumeroCilindri", u"NUMERO_CILINDRI"}}) {
        bindNumber(placeValueEdit(group, QString::fromLatin1(name), QRect(left, 240, 100, 24)),
                   context.serial, entry);
        left += 150;
    }
}

}  // namespace app::pages
