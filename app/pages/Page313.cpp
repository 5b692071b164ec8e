/*
 * Builds the page for module 313 with two sub-pages: the configuration, made of grids and option
 * groups, and the oscilloscope for the learned wave. buildPage313 creates both and passes each to
 * its own builder, which hands parts of the work to smaller ones. Controls bound to context.serial
 * stand for the module's numbers, while plain Qt boxes, such as the one that snaps the cursors,
 * keep their state only in themselves. The map, the save button and the chart are left in a
 * starting state, to be reached later by their object names.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <tuple>

#include "app/pages/PageBinding.h"
#include "app/pages/PageBuilders.h"
#include "app/pages/PageContext.h"
#include "app/pages/PageControls.h"
#include "app/pages/PageWidgets.h"
#include "controls/base/AutoSizeLabel.h"
#include "controls/entry/numeric/NumericEdit.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "scope/chart/ScopeChart.h"

namespace app::pages {

namespace {

void buildRelayControls(QWidget& page, const PageContext& context) {
    auto& relay = place<QGroupBox>(page, QStringLiteral("GroupBoxRele"), QRect(660, 10, 330, 240),
                                   QString::fromUtf8("Relè"));
    auto& mode = bindNumber(
        placeComboBox(relay, QStringLiteral("ZulComboEccitazioneRele"), QRect(10, 40, 310, 24)),
        context.serial, u"TipoGestioneRele");
    mode.addItems({QStringLiteral("Immediata al SC"), QStringLiteral("Dopo alcuni denti"),
                   QStringLiteral("Quando giri alti")});
    mode.ComboLabel()->SetCaption(QStringLiteral("Eccitazione relè"));
    auto& teeth =
        bindNumber(placeValueEdit(relay, QStringLiteral("ZulValEditDentiPerEccitazioneRele"),
                                  QRect(10, 100, 130, 24)),
                   context.serial, u"DentiPerEccitaRele");
    teeth.EditLabel()->SetCaption(QStringLiteral("Denti per eccitazione"));
    // Linked only now because the combo takes the address of the teeth field, which has to exist
    // first.
    mode.SetNextControl(&teeth);
    bindNumber(placeValueEdit(relay, QStringLiteral("ZulValEditGiriEccitazioneRele"),
                              QRect(10, 150, 130, 24), QStringLiteral("RPM")),
               context.serial, u"RifGiriEccitaRele")
        .EditLabel()
        ->SetCaption(QStringLiteral("Giri eccitazione"));
    bindNumber(placeValueEdit(relay, QStringLiteral("ZULValueEditRitardoStaccaRele"),
                              QRect(10, 200, 130, 24), QStringLiteral("sec")),
               context.serial, u"SecPerStaccoDopoSC")
        .EditLabel()
        ->SetCaption(QStringLiteral("Ritardo stacco relè"));
}

// A box of the page, ticked while its entry is not 0, writing the entry's mask.
controls::TZulCheckBox& placeMaskBox(QWidget& group, const char* name, const QRect& bounds,
                                     const PageContext& context, QStringView entry, int mask,
                                     const QString& caption) {
    // The mask goes to the box when it is placed and bindNumber then attaches the number, so a box
    // made with mask 2, as for AnticipaConMappa, writes 2 when ticked, not 1.
    auto& box = bindNumber(placeCheckBox(group, QString::fromLatin1(name), bounds, mask),
                           context.serial, entry);
    box.setText(caption);
    return box;
}

void buildMapOptions(QWidget& page, const PageContext& context) {
    auto& group = place<QGroupBox>(page, QStringLiteral("GroupBoxMappa313"),
                                   QRect(660, 290, 330, 120), QStringLiteral("Mappa anticipi"));
    // The masks 2, 8 and 4 go to three separate entries. Unlike the two configuration boxes of
    // page 307, these do not share a number, so ticking one leaves the values of the others alone.
    placeMaskBox(group, "AnticipoConMappa", QRect(10, 20, 310, 24), context, u"AnticipaConMappa", 2,
                 QStringLiteral("Anticipo con mappa"));
    placeMaskBox(group, "NonInterpolareAnticipo", QRect(10, 50, 310, 24), context,
                 u"NoInterpolazione", 8, QStringLiteral("Non interpolare l'anticipo"));
    placeMaskBox(group, "ZulCheckBoxTPSInvertito313", QRect(10, 80, 310, 24), context,
                 u"TpsInvertito", 4, QStringLiteral("TPS invertito"));
}

void buildPhaseOptions(QWidget& page, const PageContext& context) {
    auto& group = place<QGroupBox>(page, QStringLiteral("GroupBoxFase313"),
                                   QRect(10, 290, 320, 150), QStringLiteral("Segnale di fase"));
    placeMaskBox(group, "ZulCheckBoxAnticipaSegnaleFase", QRect(10, 20, 300, 24), context,
                 u"AnticipaFase", 1, QStringLiteral("Anticipa segnale di fase"));
    // Built without placeMaskBox because its tick follows a different test: only the value 1
    // counts as ticked. An entry holding 2 would tick a box from placeMaskBox but leaves this one
    // clear.
    auto& second =
        bindNumber(placeCheckBox(group, QStringLiteral("ZulCheckBoxAnticipaSegnaleFase2"),
                                 QRect(10, 50, 300, 24), 1),
                   context.serial, u"AnticipaFase2");
    second.SetCheckCondition(controls::ccEqualTo);
    second.SetConditionValue(1);
    second.setText(QStringLiteral("Anticipa segnale di fase 2"));
    // The output boxes have no caption of their own: the label beside each toggles it.
    for (const auto& [box, entry, mask, label, caption, top] :
         {std::tuple{"ZulCheckBoxUscitaFase5V", u"UscitaFase5Volt", 1, "LabelUscitaFase5V",
                     "Uscita fase 5 V", 80},
          std::tuple{"ZulCheckBoxUscitaFase12V", u"UscitaFase12Volt", 2, "LabelUscitaFase12V",
                     "Uscita fase 12 V", 110}}) {
        // The empty caption leaves the text to the label. The box ends at x 30 and the label
        // starts at x 40; the label is 20 high and starts 2 pixels lower than the box, which is 24
        // high, so both are centred on the same line. Each output has its own entry, with mask 1
        // for 5 V and mask 2 for 12 V.
        placeMaskBox(group, box, QRect(10, top, 20, 24), context, entry, mask, QString());
        // The window toggles the box on a click of its caption.
        place<controls::AutoSizeLabel>(group, QString::fromLatin1(label),
                                       QRect(40, top + 2, 260, 20))
            .SetCaption(QString::fromLatin1(caption));
    }
}

void buildTrimmerOptions(QWidget& page, const PageContext& context) {
    auto& group = place<QGroupBox>(page, QStringLiteral("GroupBoxTrimmer313"),
                                   QRect(340, 290, 310, 150), QStringLiteral("Trimmer"));
    placeMaskBox(group, "ZulCheckBoxNonUsareTrimemr", QRect(10, 20, 290, 24), context,
                 u"NonUsareTrimmer", 8, QStringLiteral("Non usare il trimmer"));
    bindNumber(placeValueEdit(group, QStringLiteral("ValueEditExRifTrimmer"),
                              QRect(10, 80, 100, 24), QStringLiteral("V")),
               context.serial, u"RiferimentoTrimmer")
        .EditLabel()
        ->SetCaption(QStringLiteral("Riferimento trimmer"));
    bindNumber(placeValueEdit(group, QStringLiteral("ZulValEditIsteresiMinimoTPS"),
                              QRect(160, 80, 100, 24), QStringLiteral("V")),
               context.serial, u"IsteresiMinimoTps")
        .EditLabel()
        ->SetCaption(QStringLiteral("Isteresi minimo TPS"));
}

// Positions are absolute, so the blocks are kept apart by their numbers alone: the map ends at y
// 278, the option groups start at 290, and the save row stands at 460, below the groups that end
// at 440.
void buildConfigurationPage(QWidget& page, const PageContext& context) {
    // The speeds that switch the advance on and off; the window hides them from the user.
    auto& speeds =
        placeGrid(page, QStringLiteral("ZulGridGiriAbilitazioneAnticipo"), QRect(10, 10, 400, 60));
    speeds.ColReferences().SetType(controls::rtStrings);
    speeds.RowReferences().SetType(controls::rtStrings);
    bindMatrix(speeds, context.serial, u"GiriAbilitaAnticipo", QStringLiteral("0"));
    speeds.loaded();
    // The customer choice is kept for the settings that read it, never shown.
    place<QLabel>(page, QStringLiteral("LabelCliente"), QRect(8, 80, 120, 24),
                  QStringLiteral("Cliente"))
        .hide();
    place<QComboBox>(page, QStringLiteral("ComboBoxCliente"), QRect(130, 80, 200, 26))
        .addItems({QStringLiteral("Zul"), QStringLiteral("PELLA VISTO"), QStringLiteral("QUARNEL"),
                   QStringLiteral("TXV"), QStringLiteral("PELLA GROUP"),
                   QStringLiteral("NON DEFINITO")});
    // addItems returns nothing, so the chained call above leaves no reference to the combo and it
    // is looked up again by its object name. The name must stay the same in both places, since the
    // result is used directly. Hiding the combo leaves its items and current choice readable.
    page.findChild<QWidget*>(QStringLiteral("ComboBoxCliente"))->hide();
    // The window binds the map to its data module once the pages are built.
    placeGrid(page, QStringLiteral("MappaAnticipi313"), QRect(8, 16, 560, 262));
    int top = 16;
    // The names are plain ASCII, but the degree sign takes two bytes in UTF-8 and would show as
    // two characters if read as Latin-1, hence fromUtf8 for the captions. The labels stand to the
    // right of the map at y 16, 46, 76 and 106.
    for (const auto& [name, caption] : {std::pair{"Label6Gradi", "6°"},
                                        {"Label9Gradi", "9°"},
                                        {"Label12Gradi", "12°"},
                                        {"Label15Gradi", "15°"}}) {
        place<QLabel>(page, QString::fromLatin1(name), QRect(576, top, 60, 24),
                      QString::fromUtf8(caption));
        top += 30;
    }
    buildRelayControls(page, context);
    buildMapOptions(page, context);
    buildPhaseOptions(page, context);
    buildTrimmerOptions(page, context);
    // The button starts disabled and the warning beside it hidden, so a freshly built page does
    // not ask for a save.
    place<QPushButton>(page, QStringLiteral("ButtonSaveInMemory"), QRect(10, 460, 220, 30),
                       QStringLiteral("Salva dati in memoria"))
        .setEnabled(false);
    auto& warning =
        place<QLabel>(page, QStringLiteral("LabelSaveWarning"), QRect(240, 463, 420, 24),
                      QStringLiteral("<-- Premere per salvare i dati in EEPROM"));
    warning.setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    warning.hide();
}

// The learned wave's chart: time in milliseconds across, the two levels kept off the frame, and
// the four bar series of the cursors and markers; the window adds the wave's trace.
void buildWaveChart(scope::ScopeChart& chart) {
    using Axis = scope::ScopeChart::Axis;
    chart.SetLegendVisible(false);
    // On both axes automatic scaling is switched off before the range is set, so the range stays
    // as given whatever trace is added later.
    chart.SetAutomatic(Axis::Bottom, false);
    chart.SetRange(Axis::Bottom, 0, 5);
    chart.SetAxisTitle(Axis::Bottom, QStringLiteral("Time (msec)"));
    chart.SetAutomatic(Axis::Left, false);
    chart.SetRange(Axis::Left, -0.1, 1.1);
    for (const char* name :
         {"SeriesCursorePos", "SeriesCursoreNeg", "SeriesMarkersPos", "SeriesMarkersNeg"}) {
        scope::ChartSeries& bars = chart.AddSeries(scope::ChartSeries::Kind::Bar);
        bars.SetTitle(QString::fromLatin1(name));
    }
}

// The chart of the learned wave, with its commands and cursors in the group below it.
void buildOscilloscopePage(QWidget& page, const PageContext& context) {
    auto& scroll =
        place<QScrollArea>(page, QStringLiteral("ScrollBoxGraph"), QRect(0, 0, 996, 518));
    // The box fills the page: a frame of its own would cost the chart its last pixels.
    scroll.setFrameShape(QFrame::NoFrame);
    // The content starts without a parent; setWidget below hands it to the scroll area, which then
    // owns and deletes it. A scroll area does not resize its widget by default and there is no
    // layout here, so the size has to be set by hand. A view smaller than 996 by 518 scrolls over
    // it.
    auto* content = new QWidget;
    content->resize(996, 518);
    auto& chartPanel = place<QFrame>(*content, QStringLiteral("PanelChart"), QRect(6, 6, 984, 506));
    scroll.setWidget(content);
    buildWaveChart(
        place<scope::ScopeChart>(chartPanel, QStringLiteral("ChartDrt"), QRect(0, 0, 984, 366)));
    // The chart takes 366 pixels, a gap of 4 follows, and this group's 136 end at 506, the full
    // height of the panel. A taller chart means moving and shrinking the group.
    auto& group =
        place<QGroupBox>(chartPanel, QStringLiteral("GroupBoxGraph"), QRect(0, 370, 984, 136));

    placePictureButton(group, "ButtonImagePlay", QRect(10, 20, 91, 51),
                       QStringLiteral("Acquisisci"));
    // The button is fetched back by its object name to disable it, so this string has to match the
    // name it was placed with.
    group.findChild<controls::TButtonImage*>(QStringLiteral("ButtonImagePlay"))->setEnabled(false);
    placePictureButton(group, "ButtonImageFullVawe", QRect(106, 20, 91, 51),
                       QStringLiteral("Full Vawe"));

    place<QLabel>(group, QStringLiteral("LabelResolution"), QRect(10, 104, 90, 18),
                  QStringLiteral("Risoluzione"));
    auto& resolution = place<controls::TNumericEdit>(group, QStringLiteral("EditResolution"),
                                                     QRect(100, 100, 80, 26));
    // The starting text, 5, lies between the limits set below, 0.1 and 600, and equals the time
    // span the chart starts with; change it together with the range in buildWaveChart.
    resolution.setText(QStringLiteral("5"));
    resolution.SetPrecision(0.1);
    resolution.SetMaxValue(600);
    resolution.SetMinValue(0.1);
    // The unit is written in white: the accent shape behind it keeps it legible on this light
    // page. The shape is laid out after the caption, so that it spans the label's width.
    resolution.SetUseUnitLabel(true);
    resolution.UnitLabel()->SetCaption(QStringLiteral("msec"));
    resolution.SetSkinStyle(controls::asShape);
    group.findChild<QLabel*>(QStringLiteral("LabelResolution"))->setBuddy(&resolution);

    place<QCheckBox>(group, QStringLiteral("AgganciaCursoreAlFronte"), QRect(214, 16, 340, 24),
                     QStringLiteral("Aggancia cursori al fronte"))
        .setChecked(true);
    auto& wheelEdge =
        bindNumber(placeCheckBox(group, QStringLiteral("ZulCheckBoxUsaFronteFonicaComeRif"),
                                 QRect(214, 44, 340, 24), 1),
                   context.serial, u"FronteRifFonicaSalita");
    // As with the second phase box, only the value 1 ticks this one, not just any number other
    // than 0.
    wheelEdge.SetCheckCondition(controls::ccEqualTo);
    wheelEdge.SetConditionValue(1);
    wheelEdge.setText(QStringLiteral("Usa il fronte della fonica come riferimento"));
    place<QCheckBox>(group, QStringLiteral("CalcolaSu720Gradi"), QRect(214, 72, 340, 24),
                     QStringLiteral("Calcola su 720 gradi"));
    auto& cursors = place<QCheckBox>(group, QStringLiteral("CheckBoxCursori"),
                                     QRect(214, 100, 340, 24), QStringLiteral("Cursori"));
    // Ticked but hidden: code that reads this box finds the cursors on, and the user has no way to
    // switch them off here.
    cursors.setChecked(true);
    cursors.hide();

    auto& cursorPanel =
        place<QFrame>(group, QStringLiteral("PanelCursor"), QRect(560, 14, 285, 55));
    cursorPanel.setFrameShape(QFrame::StyledPanel);
    int left = 0;
    // Three buttons 91 wide at x 0, 95 and 190 end at 281, inside the panel's 285; a fourth would
    // need a wider panel.
    for (const char* name : {"ButtonCursorX1", "ButtonCursorX2", "ButtonCursorDeltaX"}) {
        placePictureButton(cursorPanel, name, QRect(left, 2, 91, 51), QStringLiteral("0"));
        left += 95;
    }
    auto& arrows = place<QFrame>(group, QStringLiteral("PanelArrows"), QRect(560, 72, 98, 55));
    arrows.setFrameShape(QFrame::StyledPanel);
    for (const auto& [name, arrowLeft, faces] :
         {std::tuple{"ButtonImageDecrease", 4, "arrow-left"},
          std::tuple{"ButtonImageIncrease", 51, "arrow-right"}}) {
        auto& button = place<controls::TButtonImage>(arrows, QString::fromLatin1(name),
                                                     QRect(arrowLeft, 2, 45, 51));
        controls::setSymbolButtonFaces(button, QString::fromLatin1(faces));
    }
    placePictureButton(group, "ButtonPrint", QRect(880, 14, 91, 51), QStringLiteral("Stampa"));
    placePictureButton(group, "ButtonEsporta", QRect(880, 72, 91, 51), QStringLiteral("Esporta"));
}

}  // namespace

void buildPage313(QTabWidget& pages, const PageContext& context) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheet313"));
    buildConfigurationPage(
        addSubPages(page, QStringLiteral("PageControlZul313N"), QStringLiteral("TabSheetConf313N"),
                    QStringLiteral("Configurazione")),
        context);
    // Must follow the call above: addSubPages sets up the page control under this name, and
    // addSubPage then adds a second sub-page to that same control.
    buildOscilloscopePage(
        addSubPage(page, QStringLiteral("PageControlZul313N"), QStringLiteral("TabOscilloscopio"),
                   QStringLiteral("Oscilloscopio")),
        context);
}

}  // namespace app::pages
