/*
 * Holds the table that ties controls of the module, emulator and information pages to the numbers
 * of their texts. Each row joins three things: the object name a control was given, the part of it
 * that takes the text, and one or more text numbers. The table itself changes no control;
 * pageCaptions only hands the rows out for reading. Controls and rows are matched by name alone,
 * so a control renamed in a page builder needs the same change here, which the compiler will not
 * point out.
 */
#include "app/pages/PageCaptions.h"

#include "device/modules/TextNumbers.h"

namespace app::pages {

namespace {

using enum CaptionTarget;
namespace advance = texts::advancePages;
namespace emulator = texts::emulatorPages;

// One control may have several rows, one for each target: MappaAnticipi312 has four, for its
// corner text, its grid dialog and its two reference dialogs. The numbers in a row are told apart
// by position, so their order and count must be kept: the GridDialog rows have seven, the two
// kinds of reference dialog six, the other targets one. A row reference dialog differs from a
// column one only in its first number, kEditTpsBreakpoints in place of 15, and shares 16 to 20
// with it. A control without a row, such as ZulCheckBoxTPSInvertito307, gets no text from this
// table.
const CaptionRow kRows[] = {
    // The 307/308 page.
    {"TabSheetAnticipi307308", TabCaption, {advance::kAdvanceTab}},
    {"GroupBoxMappa307", Caption, {advance::kMapGroup}},
    {"ValueEditExGiriAttaccoRele", CaptionLabel, {advance::kRelayEngageRpm}},
    {"ValueEditExTempoStaccoRele", CaptionLabel, {advance::kRelayReleaseDelay}},
    {"ZulCheckBoxAnticipoConMappa", Caption, {advance::kAdvanceWithMap}},
    {"ValueEditExGiriAbilitaAnticipo", CaptionLabel, {advance::kAdvanceOn}},
    {"ValueEditExGiriDisabilitaAnticipo", CaptionLabel, {advance::kAdvanceOff}},
    {"ValueEditExIsteresiRifGiri", CaptionLabel, {advance::kRpmBreakpointHysteresis}},
    {"MappaAnticipi307", GridDialog, {21, 16, 17, 22, 23, 24, 25}},
    {"MappaAnticipi307", ColumnReferenceDialog, {15, 16, 17, 18, 19, 20}},
    {"ZulGridRiferimenti", ColumnHeaders, {advance::kTpsBreakpoints}},
    {"ZulGridRiferimenti", GridDialog, {21, 16, 17, 22, 23, 24, 25}},
    // The 312 page.
    {"TabSheetAnticipi312N", TabCaption, {advance::kAdvanceTab}},
    {"GroupBoxMappa312", Caption, {advance::kMapGroup}},
    {"MappaAnticipi312", ReferenceText, {advance::kAdvanceMapCorner}},
    {"MappaAnticipi312", GridDialog, {21, 16, 17, 22, 23, 24, 25}},
    {"MappaAnticipi312", ColumnReferenceDialog, {15, 16, 17, 18, 19, 20}},
    {"MappaAnticipi312", RowReferenceDialog, {advance::kEditTpsBreakpoints, 16, 17, 18, 19, 20}},
    {"ZulCheckBoxUsaMappa", Caption, {advance::kAdvanceWithMap}},
    {"ZulValEditGiriAbilitaAnticipo", CaptionLabel, {advance::kAdvanceOn}},
    {"ZulValEditGiriDisabilitaAnticipo", CaptionLabel, {advance::kAdvanceOff}},
    {"ZulValEditIsteresiRifGiri", CaptionLabel, {advance::kRpmBreakpointHysteresis}},
    {"ZulValEditNumeroCilindri", CaptionLabel, {texts::mainCaptions::kNumberOfCylinders}},
    // The 313 configuration page.
    {"GroupBoxRele", Caption, {advance::kRelayGroup}},
    {"MappaAnticipi313", GridDialog, {21, 16, 17, 22, 23, 24, 25}},
    {"MappaAnticipi313", ColumnReferenceDialog, {15, 16, 17, 18, 19, 20}},
    {"MappaAnticipi313", RowReferenceDialog, {advance::kEditTpsBreakpoints, 16, 17, 18, 19, 20}},
    {"ZulGridGiriAbilitazioneAnticipo", GridDialog, {21, 16, 17, 22, 23, 24, 25}},
    {"GroupBoxMappa313", Caption, {advance::kMapGroup}},
    {"GroupBoxFase313", Caption, {advance::kPhaseGroup}},
    {"GroupBoxTrimmer313", Caption, {advance::kTrimmerGroup}},
    // The 313 oscilloscope page.
    {"ZulCheckBoxUsaFronteFonicaComeRif", Caption, {texts::scopePage::kWheelEdgeAsReference}},
    // The pressure-emulator page.
    {"PanelEmulaResistenza", Caption, {emulator::kResistanceGroup}},
    {"ValueEditExResistenzaABenzina", CaptionLabel, {emulator::kPetrolResistance}},
    {"ValueEditExRitardoCommutazioneRele", CaptionLabel, {emulator::kRelaySwitchDelay}},
    {"GroupBoxEmulaTensione", Caption, {emulator::kVoltageGroup}},
    {"GroupBoxDatiPressione", Caption, {emulator::kRealTimeGroup}},
    // The level-emulator page.
    {"GroupBoxEmuLivello89", Caption, {emulator::kLevelEmulatorGroup}},
    {"PanelRealTimeData", Caption, {emulator::kRealTimeGroup}},
    {"GroupBoxReleEmuLivello", Caption, {emulator::kRelayOutputsGroup}},
    {"ComboBoxStatoRele1KeyOn", CaptionLabel, {emulator::kRelay1KeyOn}},
    {"ComboBoxStatoRele1KeyOff", CaptionLabel, {emulator::kRelay1KeyOff}},
    {"ComboBoxStatoRele2KeyOn", CaptionLabel, {emulator::kRelay2KeyOn}},
    {"ComboBoxStatoRele2KeyOff", CaptionLabel, {emulator::kRelay2KeyOff}},
    {"Rele1TempoAttivoKeyOn", CaptionLabel, {emulator::kActiveTime}},
    {"Rele1TempoRiposoKeyOn", CaptionLabel, {emulator::kRestTime}},
    {"Rele1TempoAttivoKeyOff", CaptionLabel, {emulator::kActiveTime}},
    {"Rele1TempoRiposoKeyOff", CaptionLabel, {emulator::kRestTime}},
    {"Rele2TempoAttivoKeyOn", CaptionLabel, {emulator::kActiveTime}},
    {"Rele2TempoRiposoKeyOn", CaptionLabel, {emulator::kRestTime}},
    {"Rele2TempoAttivoKeyOff", CaptionLabel, {emulator::kActiveTime}},
    {"Rele2TempoRiposoKeyOff", CaptionLabel, {emulator::kRestTime}},
    {"ButtonImageRele1", Caption, {emulator::kRelay1}},
    {"ButtonImageRele2", Caption, {emulator::kRelay2}},
    {"ZulLabelStatoRele1", CaptionLabel, {emulator::kRelayState}},
    {"ZulLabelStatoRele2", CaptionLabel, {emulator::kRelayState}},
    {"ZulLabelContSecRele1", CaptionLabel, {emulator::kSecondsInState}},
    {"ZulLabelContSecRele2", CaptionLabel, {emulator::kSecondsInState}},
    {"ZulCheckBoxSchedaAlimGasLivello", Caption, {emulator::kBoardPoweredByGas}},
    // The US level-emulator page.
    {"GroupBoxEmuLivelloUSA", Caption, {emulator::kUsaSettingsGroup}},
    {"ValueEditExDutyCycle", CaptionLabel, {emulator::kDutyCycle}},
    {"MappaResistenze", ReferenceText, {emulator::kResistanceTableCorner}},
    {"MappaResistenze", RowHeaders, {emulator::kResistanceTableHeader}},
    {"ZulLabelStatoEmulazione", CaptionLabel, {emulator::kEmulationState}},
    // The information page.
    {"StaticTextInternet", Caption, {advance::kWebSiteLink}},
    {"LabelUpgradeLink", Caption, {advance::kUpdatesLink}},
};

}  // namespace

// Returns a view of the static array, not a copy: it stays valid for the whole run, and callers
// can read the rows but not change them. The span takes its length from the array, so a row added
// above is included without a count to update. Rows come in table order, grouped by page.
std::span<const CaptionRow> pageCaptions() {
    return kRows;
}

}  // namespace app::pages
