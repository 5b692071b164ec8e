/*
 * Builds the page with the settings and live readings of a pressure emulator; guardedPages lists
 * it by its object name for module type 89. Each control is placed at a fixed position and bound
 * at once to an entry of the serial data module, so the builders only lay out and connect and keep
 * nothing afterwards. Three check boxes, one in each upper group and one on the page itself, share
 * the entry RegistroFlag, each with its own bit.
 */
#include <QGroupBox>
#include <QTabWidget>

#include "app/pages/PageBinding.h"
#include "app/pages/PageBuilders.h"
#include "app/pages/PageContext.h"
#include "app/pages/PageControls.h"
#include "app/pages/PageWidgets.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace app::pages {

namespace {

// Bits of the pressure emulator's flag register.
constexpr int kResistanceWithHighPumpBit = 1;
constexpr int kGasSupplyBit = 2;
// The constants are masks, not bit positions: 8 is the fourth bit, and a register value of 11 (1 +
// 2 + 8) has all three set.
constexpr int kEmulateVoltageBit = 8;

// Places one number edit and binds it in one step. The object name and the entry are separate
// arguments because they can differ, as ValueEditExResistenzaABenzina and ResistenzaABenzina do.
void placeSetting(QWidget& group, const char* name, int top, const PageContext& context,
                  QStringView entry, const QString& unit) {
    bindNumber(placeValueEdit(group, QString::fromLatin1(name), QRect(10, top, 100, 24), unit),
               context.serial, entry);
}

void buildResistanceGroup(QWidget& page, const PageContext& context) {
    auto& group =
        place<QGroupBox>(page, QStringLiteral("PanelEmulaResistenza"), QRect(10, 10, 480, 230));
    bindNumber(placeBitBox(group, QStringLiteral("ResistenzaAttivaConSegnalePompaAlto"),
                           QRect(10, 25, 460, 24), kResistanceWithHighPumpBit),
               context.serial, u"RegistroFlag");
    placeSetting(group, "ResistenzaImpostata", 80, context, u"ResistenzaImpostata",
                 QStringLiteral("Ohm"));
    placeSetting(group, "ValueEditExResistenzaABenzina", 130, context, u"ResistenzaABenzina",
                 QStringLiteral("Ohm"));
    placeSetting(group, "ValueEditExRitardoCommutazioneRele", 180, context,
                 u"RitardoCommutazioneRele", QStringLiteral("sec"));
    // Shown by the window once it knows which of its controls the installation uses.
    group.hide();
}

void buildVoltageGroup(QWidget& page, const PageContext& context) {
    auto& group =
        place<QGroupBox>(page, QStringLiteral("GroupBoxEmulaTensione"), QRect(500, 10, 490, 230));
    bindNumber(placeBitBox(group, QStringLiteral("EmulaTensione"), QRect(10, 25, 470, 24),
                           kEmulateVoltageBit),
               context.serial, u"RegistroFlag");
    placeSetting(group, "DeltaPercentoTensioneEmulata", 80, context,
                 u"DeltaPercentoTensioneEmulata", QStringLiteral("%"));
    placeSetting(group, "MinValoreAdEmulato", 130, context, u"MinValoreAdEmulato",
                 QStringLiteral("V"));
    placeSetting(group, "MaxValoreAdDaEmulare", 180, context, u"MaxValoreAdDaEmulare",
                 QStringLiteral("V"));
}

void buildLiveGroup(QWidget& page, const PageContext& context) {
    auto& group =
        place<QGroupBox>(page, QStringLiteral("GroupBoxDatiPressione"), QRect(10, 290, 480, 130));
    int top = 30;
    for (const auto& [name, field, format, unit] :
         {std::tuple{"ZulLabelDutyPompa", u"DutySegnalePompa", "#####0.0", "%"},
          std::tuple{"ZulLabelTensioneAD", u"TensioneAd", "0.00 V", ""},
          std::tuple{"ZulLabelResistenza", u"ResistenzaAttuale", "####0 Ohm", ""}}) {
        // The rows start at 30, 60 and 90, so the last ends at 114 inside the frame's height of
        // 130; a fourth would end at 144 and be cut off.
        bindField(placeLiveLabel(group, QString::fromLatin1(name), QRect(300, top, 90, 24),
                                 QString::fromLatin1(format), QString::fromLatin1(unit)),
                  context.serial, field);
        top += 30;
    }
}

}  // namespace

void buildEmuPressPage(QTabWidget& pages, const PageContext& context) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheetEmuPress"));
    buildResistanceGroup(page, context);
    buildVoltageGroup(page, context);
    // The box is a child of the page, so hiding the resistance group does not hide it. It takes y
    // 252 to 276, between the upper groups, which end at 240, and the live group, which starts at
    // 290.
    bindNumber(placeBitBox(page, QStringLiteral("SchedaAlimentataDaGas"), QRect(20, 252, 460, 24),
                           kGasSupplyBit),
               context.serial, u"RegistroFlag");
    buildLiveGroup(page, context);
}

}  // namespace app::pages
