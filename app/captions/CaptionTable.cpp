/*
 * Holds the fixed table that ties controls, menus and actions to numbered texts. Each row gives an
 * object name, the kind of place its texts go to and the text numbers. The code that writes
 * captions walks the rows from first to last and asks the translator for the texts each time, so
 * the table itself knows no language. An object may have several rows, one for each kind of text,
 * and a number may serve several rows, as 65 does for a button and an action.
 */
#include "app/captions/CaptionTable.h"

#include <array>

namespace app {

namespace {

using enum CaptionTarget;

// The place of a number within its row is part of its meaning. In the GridDialog row, 21 becomes
// the Caption line, 16 ButtonOk, 17 ButtonCancel and 22 GroupMode, so swapping two numbers would
// put texts on the wrong parts. ReferenceDialog rows pair up in the same way, and ComboItems must
// follow the order of the combo's indexes, since the selected index is kept across a language
// switch. A row needs at least one number, because the writer takes the first text unchecked. A
// name that finds no object is passed over silently, so a misspelt one only shows as an
// untranslated text.
const CaptionRow kRows[] = {
    // The button bar.
    {"ButtonImageEmulatori", Caption, {62}},
    {"ButtonImageVariatori", Caption, {63}},
    {"ButtonImageProgramma", Caption, {64}},
    {"ButtonImageCaricaConf", Caption, {65}},
    {"ButtonImageSalvaConf", Caption, {66}},
    {"ButtonImageEsci", Caption, {67}},
    {"ButtonImageUpgrade", Caption, {70}},
    {"ButtonImageEmuPressI", Caption, {86}},
    {"ButtonImageEmuPress", Caption, {93}},
    {"ButtonImageEmuGauge", Caption, {94}},
    {"ButtonImageEmuGaugeList", Caption, {94}},
    // The catalogue group.
    {"ButtonRefresh", Caption, {68}},
    {"ButtonProgramma", Caption, {69}},
    {"LabelFiltraPerModello", Caption, {72}},
    {"LabelDimFont", Caption, {73}},
    // Menus and actions.
    {"MenuFile", MenuTitle, {1}},
    {"MenuConnessione", MenuTitle, {2}},
    {"MenuLingua", MenuTitle, {214}},
    {"ActionCaricaFile", ActionText, {65}},
    {"ActionSalvaFile", ActionText, {66}},
    {"ActionEsci", ActionText, {67}},
    {"ActionConnect", ActionText, {7}},
    {"ActionDisconnect", ActionText, {8}},
    {"LabelNCilindri", Caption, {75}},
    // The pressure emulator's page.
    {"ResistenzaAttivaConSegnalePompaAlto", Caption, {96}},
    {"SchedaAlimentataDaGas", Caption, {97}},
    {"ResistenzaImpostata", CaptionLabel, {121}},
    {"EmulaTensione", Caption, {98}},
    {"DeltaPercentoTensioneEmulata", CaptionLabel, {99}},
    {"MinValoreAdEmulato", CaptionLabel, {100}},
    {"MaxValoreAdDaEmulare", CaptionLabel, {101}},
    {"ZulLabelDutyPompa", CaptionLabel, {102}},
    {"ZulLabelTensioneAD", CaptionLabel, {103}},
    {"ZulLabelResistenza", CaptionLabel, {104}},
    // The level emulator's page.
    {"ZulCheckBoxAumentaTensioneEmulata", Caption, {105}},
    {"ZulCheckBoxSchedaAlimGas", Caption, {97}},
    {"ZulCheckBoxEmuConTensione", Caption, {98}},
    {"ValoreLimiteTensioneEmulata", CaptionLabel, {106}},
    {"SecondiTraModificaEmu", CaptionLabel, {107}},
    {"ZulLabelTensione", CaptionLabel, {103}},
    {"EmulazionePermanente", Caption, {122}},
    {"ShortThreshold", CaptionLabel, {123}},
    {"OpenThreshold", CaptionLabel, {124}},
    {"MappaResistenze", ReferenceText, {125}},
    {"MappaResistenze", RowHeaders, {126}},
    {"MappaResistenze", GridDialog, {21, 16, 17, 22, 23, 24, 25}},
    {"MappaResistenze", ReferenceDialog, {15, 16, 17, 18, 19, 20}},
    {"LabelEmulazione", Caption, {129}},
    {"TensioneLetta", CaptionLabel, {128}},
    {"ResistenzaVoluta", CaptionLabel, {104}},
    {"DutyCycleAttuale", CaptionLabel, {127}},
    // The 313 page.
    {"ZulCheckBoxTPSInvertito313", Caption, {197}},
    {"ZulValEditIsteresiMinimoTPS", CaptionLabel, {198}},
    {"ZulCheckBoxAnticipaSegnaleFase", Caption, {199}},
    {"ZulCheckBoxAnticipaSegnaleFase2", Caption, {200}},
    {"LabelUscitaFase5V", Caption, {201}},
    {"LabelUscitaFase12V", Caption, {202}},
    {"ZulCheckBoxNonUsareTrimemr", Caption, {203}},
    {"ValueEditExRifTrimmer", CaptionLabel, {204}},
    {"ZULValueEditRitardoStaccaRele", CaptionLabel, {205}},
    {"ButtonSaveInMemory", Caption, {206}},
    {"LabelSaveWarning", Caption, {207}},
    {"ZulGridGiriAbilitazioneAnticipo", RowHeaders, {208}},
    {"ZulGridGiriAbilitazioneAnticipo", ColumnHeaders, {209, 210}},
    {"MappaAnticipi313", ReferenceText, {211}},
    {"AnticipoConMappa", Caption, {212}},
    {"NonInterpolareAnticipo", Caption, {234}},
    {"TabSheetConf313N", TabCaption, {215}},
    // The oscilloscope page.
    {"TabOscilloscopio", TabCaption, {137}},
    {"LabelResolution", Caption, {145}},
    {"AgganciaCursoreAlFronte", Caption, {216}},
    {"MenuVerticalPanel", MenuTitle, {256}},
    {"MenuOscilloscope", MenuTitle, {257}},
    {"CalcolaSu720Gradi", Caption, {217}},
    {"MenuGrafico", MenuTitle, {137}},
    {"MenuAcquisisci", MenuTitle, {219}},
    {"MenuFullVawe", MenuTitle, {218}},
    {"MenuEsporta", MenuTitle, {150}},
    {"MenuPrint", MenuTitle, {142}},
    {"ButtonImageFullVawe", Caption, {218}},
    {"ButtonPrint", Caption, {142}},
    {"ButtonEsporta", Caption, {150}},
    {"ButtonImagePlay", Caption, {219}},
    {"ActionShowRealTime", ActionText, {252}},
    // The relay excitation.
    {"ZulComboEccitazioneRele", CaptionLabel, {259}},
    {"ZulComboEccitazioneRele", ComboItems, {260, 261, 262}},
    {"ZulValEditDentiPerEccitazioneRele", CaptionLabel, {263}},
    {"ZulValEditGiriEccitazioneRele", CaptionLabel, {264}},
    // The 307/308 page.
    {"ZulCheckBoxTPSInvertito307", Caption, {197}},
    {"LabelRow1", Caption, {408}},
    {"LabelRow2", Caption, {409}},
    {"LabelRow3", Caption, {410}},
    {"LabelRow4", Caption, {411}},
    // The 313 page's step labels.
    {"Label6Gradi", Caption, {346}},
    {"Label9Gradi", Caption, {347}},
    {"Label12Gradi", Caption, {348}},
    {"Label15Gradi", Caption, {349}},
    {"MappaAnticipi307", RowHeaders, {408, 409, 410, 411}},
};

}  // namespace

// The span points into the static table, so nothing is copied and it stays valid while the program
// runs. The same holds for the numbers: an initializer_list only refers to its array, which here
// lives as long as the table, so a row copied out of the span still reads valid numbers.
std::span<const CaptionRow> mainWindowCaptions() {
    return kRows;
}

}  // namespace app
