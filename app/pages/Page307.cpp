/*
 * Builds the page for modules 307 and 308: one sub-page whose group box holds relay and advance
 * fields at the top and, below them, the advance map with its throttle breakpoints. buildPage307
 * creates the group and hands it to both builders, which place their controls in the group's
 * coordinates, measured from the shared kMapLeft. Fields and grids are bound to entries of
 * context.serial as they are placed, and a binding that finds no such entry ends the program.
 */
#include <QGroupBox>
#include <QTabWidget>

#include "app/pages/PageBinding.h"
#include "app/pages/PageBuilders.h"
#include "app/pages/PageContext.h"
#include "app/pages/PageControls.h"
#include "app/pages/PageWidgets.h"
#include "controls/base/AutoSizeLabel.h"
#include "controls/grid/ZulGrid.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace app::pages {

namespace {

// The module's map has four advance curves, one a row; the labels beside it name them, so the
// grid keeps no header column of its own.
constexpr int kCurves = 4;
constexpr int kMapLeft = 110;
constexpr int kMapTop = 120;

void buildAdvanceMap(QWidget& group, const PageContext& context) {
    auto& map =
        placeGrid(group, QStringLiteral("MappaAnticipi307"), QRect(kMapLeft, kMapTop, 640, 124));
    // Only the columns take breakpoints from the module; the row references are set to strings and
    // hidden, so no entry has to be bound to them.
    map.RowReferences().SetType(controls::rtStrings);
    map.RowReferences().SetVisible(false);
    bindBreakpoints(map, map.ColReferences(), context.serial, u"RIFERIMENTI_GIRI",
                    QStringLiteral("0"));
    bindMatrix(map, context.serial, u"MATRICE_ANTICIPI", QStringLiteral("0°"));
    map.loaded();
    for (int curve = 1; curve <= kCurves; ++curve) {
        // The labels belong to the group, not to the grid, so each cell rectangle is shifted by
        // the grid's position and frame into the group's coordinates. It is read after loaded(),
        // once the grid has its data. A row centred at y 150 gets a label 20 high starting at y
        // 140.
        const QRect cell =
            map.CellRect(0, curve).translated(map.pos() + map.contentsRect().topLeft());
        place<controls::AutoSizeLabel>(group, QStringLiteral("LabelRow%1").arg(curve),
                                       QRect(10, cell.center().y() - 10, 90, 20))
            .SetCaption(QStringLiteral("Curva %1").arg(curve));
    }

    // The throttle breakpoints that pick the curve, shown while the module advances by map.
    auto& references = placeGrid(group, QStringLiteral("ZulGridRiferimenti"),
                                 QRect(kMapLeft + 660, kMapTop, 170, 100));
    references.ColReferences().SetType(controls::rtStrings);
    references.RowReferences().SetVisible(false);
    bindMatrix(references, context.serial, u"RIFERIMENTI_TPS", QStringLiteral("0.00"));
    references.loaded();
}

void buildAdvanceOptions(QWidget& group, const PageContext& context) {
    bindNumber(placeValueEdit(group, QStringLiteral("ValueEditExGiriAttaccoRele"),
                              QRect(kMapLeft, 50, 100, 24), QStringLiteral("RPM")),
               context.serial, u"GIRI_ATTACCO_RELE");
    bindNumber(placeValueEdit(group, QStringLiteral("ValueEditExTempoStaccoRele"),
                              QRect(kMapLeft + 250, 50, 100, 24), QStringLiteral("sec")),
               context.serial, u"TEMPO_PER_STACCARE_RELE");
    // The window places it between the relay field and the map.
    bindNumber(placeBitBox(group, QStringLiteral("ZulCheckBoxTPSInvertito307"),
                           QRect(kMapLeft, 90, 300, 24), 0x4),
               context.serial, u"REGISTRO_CONFIGURAZIONE")
        .setText(QStringLiteral("TPS invertito"));
    // This box and the TPS one share the number REGISTRO_CONFIGURAZIONE; their masks, 0x2 and 0x4,
    // have no bit in common, so each box has its own bit.
    bindNumber(placeBitBox(group, QStringLiteral("ZulCheckBoxAnticipoConMappa"),
                           QRect(kMapLeft + 660, 90, 200, 24), 0x2),
               context.serial, u"REGISTRO_CONFIGURAZIONE");
    // The left edges come out at 610, 730 and 850; with fields 100 wide the last ends at 950,
    // inside the group's 970.
    int left = kMapLeft + 500;
    for (const auto& [name, entry] :
         {std::pair{"ValueEditExGiriAbilitaAnticipo", u"GIRI_ABILITA_ANTICIPO"},
          {"ValueEditExGiriDisabilitaAnticipo", u"GIRI_DISABILITA_ANTICIPO"},
          {"ValueEditExIsteresiRifGiri", u"ISTERESI_RIF_GIRI"}}) {
        bindNumber(placeValueEdit(group, QString::fromLatin1(name), QRect(left, 50, 100, 24),
                                  QStringLiteral("RPM")),
                   context.serial, entry);
        left += 120;
    }
}

}  // namespace

void buildPage307(QTabWidget& pages, const PageContext& context) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheet307_308"));
    QWidget& advance =
        addSubPages(page, QStringLiteral("PageControl307"),
                    QStringLiteral("TabSheetAnticipi307308"), QStringLiteral("Anticipi"));
    auto& group = place<QGroupBox>(advance, QStringLiteral("GroupBoxMappa307"),
                                   QRect(10, 10, 970, 270), QStringLiteral("Mappa anticipi"));
    buildAdvanceOptions(group, context);
    buildAdvanceMap(group, context);
}

}  // namespace app::pages
