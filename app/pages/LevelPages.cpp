/*
 * Builds two tab pages of level settings and readings. The first holds two groups for different
 * modules, one bound to the serial data and the other, with the relays, to the level data;
 * guardedPages lists these groups by name, for types 89 and 99. The second page holds thresholds,
 * a resistance map and live readings, all bound to the serial data. Controls are bound as they are
 * placed, and some start hidden. The window's relay and status handlers use the same object names,
 * so a renamed control must be renamed there too.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>

#include "app/pages/PageBinding.h"
#include "app/pages/PageBuilders.h"
#include "app/pages/PageContext.h"
#include "app/pages/PageControls.h"
#include "app/pages/PageWidgets.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"

namespace app::pages {

namespace {

// Bits of the flag registers: the pressure emulator's (type 89) and the level module's own.
constexpr int kGasSupplyBit = 2;
constexpr int kEmulateVoltageBit = 8;
constexpr int kRaiseEmulatedVoltageBit = 16;

// The distance from a relay's KeyOn row to its KeyOff row. The marker button is just as tall, so
// it spans one row.
constexpr int kRowPitch = 50;
constexpr int kPictureSize = 32;

// Returns the label so that the caller can hide it, which is how two pictures share one place with
// only one visible at first.
QLabel& placePicture(QWidget& parent, const QString& name, const QPoint& at, const char* picture) {
    auto& label = place<QLabel>(parent, name, QRect(at, QSize(kPictureSize, kPictureSize)));
    label.setPixmap(QPixmap::fromImage(
        controls::programPicture(QString::fromLatin1(picture), controls::TPicture::Kind::PngImage)
            .Image()));
    return label;
}

void buildEmulator89Group(QWidget& page, const PageContext& context) {
    auto& group =
        place<QGroupBox>(page, QStringLiteral("GroupBoxEmuLivello89"), QRect(10, 10, 980, 215));
    int top = 25;
    for (const auto& [name, bit] :
         {std::pair{"ZulCheckBoxAumentaTensioneEmulata", kRaiseEmulatedVoltageBit},
          std::pair{"ZulCheckBoxSchedaAlimGas", kGasSupplyBit},
          std::pair{"ZulCheckBoxEmuConTensione", kEmulateVoltageBit}}) {
        // Bound although hidden, so showing the box later needs no further binding. These bits lie
        // in the serial RegistroFlag, the same entry the pressure page's boxes use.
        bindNumber(placeBitBox(group, QString::fromLatin1(name), QRect(10, top, 460, 24), bit),
                   context.serial, u"RegistroFlag")
            .hide();
        top += 30;
    }
    // The limit of the emulated voltage is the one the pressure page sets.
    bindNumber(placeValueEdit(group, QStringLiteral("ValoreLimiteTensioneEmulata"),
                              QRect(10, 135, 100, 24), QStringLiteral("V")),
               context.serial, u"MaxValoreAdDaEmulare")
        .hide();
    // The only field of a level emulator; a type 89 moves it under the others.
    bindNumber(placeValueEdit(group, QStringLiteral("SecondiTraModificaEmu"),
                              QRect(10, 50, 100, 24), QStringLiteral("sec")),
               context.serial, u"SecondiTraModificaEmu");
    // The frame is hidden as a whole, so its label needs no hiding of its own and appears together
    // with it.
    auto& live =
        place<QGroupBox>(group, QStringLiteral("PanelRealTimeData"), QRect(500, 25, 470, 60));
    bindField(placeLiveLabel(live, QStringLiteral("ZulLabelTensione"), QRect(360, 25, 90, 24),
                             QStringLiteral("0.00 V")),
              context.serial, u"TensioneAd");
    live.hide();
}

// Builds one relay's controls: a state combo and two time edits for each key position, then the
// marker, the pictures and the live labels. Relay 1 starts at 40, so its rows lie at 40 and 90;
// relay 2 starts at 150, with rows at 150 and 200. The names are put together from the same pieces
// as in the window's relayRow.
void buildRelay(QWidget& group, const PageContext& context, int relay, int top) {
    const QString r = QString::number(relay);
    // The order is part of the data, since the item index is the state. UpdateRelayControls
    // disables the active time for 0 and 3, the rest time for 1 and 2, and neither for 4.
    const QStringList states{QStringLiteral("Riposo"), QStringLiteral("Attivo"),
                             QStringLiteral("Riposo con ritardo"),
                             QStringLiteral("Attivo con rirtardo"), QStringLiteral("Toggling")};
    int row = top;
    for (const char* key : {"KeyOn", "KeyOff"}) {
        const QString k = QString::fromLatin1(key);
        auto& combo = placeComboBox(group, QStringLiteral("ComboBoxStatoRele") + r + k,
                                    QRect(110, row, 190, 24));
        combo.addItems(states);
        // The entry is the combo's name without its prefix: ComboBoxStatoRele1KeyOn shows
        // StatoRele1KeyOn.
        bindNumber(combo, context.level, QString(QStringLiteral("StatoRele") + r + k));
        for (const auto& [kind, left] : {std::pair{"Attivo", 320}, std::pair{"Riposo", 450}}) {
            const QString name = QStringLiteral("Rele") + r + QStringLiteral("Tempo") +
                                 QString::fromLatin1(kind) + k;
            // Here one string serves as both object name and entry, for example
            // Rele1TempoAttivoKeyOn, and UpdateRelayControls relies on that when it enables the
            // edit and zeroes its datum by the same name.
            bindNumber(placeValueEdit(group, name, QRect(left, row, 80, 24), QStringLiteral("sec")),
                       context.level, name);
        }
        row += kRowPitch;
    }
    // The marker stands beside the row the key selects, once the emulator reports it.
    const char* marker = relay == 1 ? "ButtonImageRele1" : "ButtonImageRele2";
    // The 4 pixels above the row match kMarkerAboveCombo, which EmulatorStatus subtracts from the
    // combo's position when it moves the marker.
    placePictureButton(group, marker, QRect(10, top - 4, 91, kRowPitch),
                       QStringLiteral("Relè ") + r);
    group.findChild<QWidget*>(QString::fromLatin1(marker))->hide();
    // The status shows one of the two at a time, in the same place.
    const QString prefix = QStringLiteral("ImageRele") + r;
    // Exactly one picture of the pair must be visible from the start. EmulatorStatus compares the
    // new bit only with the active picture's own flag and switches both when it differs, so a
    // wrong starting pair would stay wrong until the bit changed.
    placePicture(group, prefix + QStringLiteral("Attivo"), QPoint(640, top - 4), "relay-active")
        .hide();
    placePicture(group, prefix + QStringLiteral("Riposo"), QPoint(640, top - 4), "relay-rest");
    bindField(placeLiveLabel(group, QStringLiteral("ZulLabelStatoRele") + r,
                             QRect(880, top, 80, 24), QStringLiteral("#0")),
              context.level, QString(QStringLiteral("StatoRele") + r));
    bindField(placeLiveLabel(group, QStringLiteral("ZulLabelContSecRele") + r,
                             QRect(880, top + kRowPitch, 80, 24), QStringLiteral("###0 sec")),
              context.level, QString(QStringLiteral("ContSecRele") + r));
}

void buildRelayGroup(QWidget& page, const PageContext& context) {
    auto& group =
        place<QGroupBox>(page, QStringLiteral("GroupBoxReleEmuLivello"), QRect(10, 230, 980, 280));
    // One key for both relays, in one place: the status shows on or off.
    placePicture(group, QStringLiteral("ImageKeyOn"), QPoint(590, 36), "key-on").hide();
    // Left visible as the counterpart of the hidden key-on picture: EmulatorStatus reads the key
    // state last shown from that one's flag.
    placePicture(group, QStringLiteral("ImageKeyOff"), QPoint(590, 36), "key-off");
    buildRelay(group, context, 1, 40);
    buildRelay(group, context, 2, 150);
    // The mask is the same as in the type 89 group, but this RegistroFlag belongs to the level
    // data, so the two boxes do not share a value.
    bindNumber(placeBitBox(group, QStringLiteral("ZulCheckBoxSchedaAlimGasLivello"),
                           QRect(110, 246, 460, 24), kGasSupplyBit),
               context.level, u"RegistroFlag");
}

// The resistance the emulator sets at each voltage threshold: one row of values under the
// thresholds, which the user keeps ascending.
void bindResistanceMap(controls::TZulGrid& map, const PageContext& context) {
    // The columns take their headings from the bound thresholds, while the rows use plain strings.
    // One description is given because the map has a single row; loaded() comes after the data and
    // both references are set.
    bindMatrix(map, context.serial, u"RValues", QStringLiteral("0.0"));
    bindBreakpoints(map, map.ColReferences(), context.serial, u"VThresholds", QStringLiteral("0"));
    controls::TGridReference& rows = map.RowReferences();
    rows.SetType(controls::rtStrings);
    rows.SetDescriptions({QString()});
    map.loaded();
}

void buildUsaSettings(QWidget& page, const PageContext& context) {
    auto& group =
        place<QGroupBox>(page, QStringLiteral("GroupBoxEmuLivelloUSA"), QRect(10, 10, 980, 250));
    // This box has an entry of its own instead of a bit in RegistroFlag, and its checked value is
    // set to 1 explicitly.
    auto& permanent = bindNumber(
        placeBitBox(group, QStringLiteral("EmulazionePermanente"), QRect(10, 25, 460, 24), 1),
        context.serial, u"EmulazionePermanente");
    permanent.SetCheckedValue(1);
    int left = 10;
    for (const auto& [name, entry, unit] :
         {std::tuple{"ShortThreshold", u"ShortThreshold", "mV"},
          std::tuple{"OpenThreshold", u"OpenThreshold", "mV"},
          std::tuple{"ValueEditExDutyCycle", u"DutyCycle", "%"}}) {
        // The three edits share one line, at x 10, 250 and 490.
        bindNumber(placeValueEdit(group, QString::fromLatin1(name), QRect(left, 80, 100, 24),
                                  QString::fromLatin1(unit)),
                   context.serial, entry);
        left += 240;
    }
    bindResistanceMap(placeGrid(group, QStringLiteral("MappaResistenze"), QRect(10, 130, 960, 110)),
                      context);
}

void buildUsaLive(QWidget& page, const PageContext& context) {
    auto& group =
        place<QGroupBox>(page, QStringLiteral("GroupBoxEmulazioneUSA"), QRect(10, 270, 980, 160));
    // Placed without a text, above the first reading: it ends at 28 and the rows begin at 35.
    place<QLabel>(group, QStringLiteral("LabelEmulazione"), QRect(10, 8, 400, 20));
    int top = 35;
    for (const auto& [name, field, format, unit] :
         {std::tuple{"TensioneLetta", u"TensioneLetta", "#0", "mV"},
          std::tuple{"ResistenzaVoluta", u"ResistenzaVoluta", "#####0.0", "Ohm"},
          std::tuple{"DutyCycleAttuale", u"DutyCycleAttuale", "#####0.0", "%"},
          std::tuple{"ZulLabelStatoEmulazione", u"StatoEmulazione", "#0", ""}}) {
        // The four rows start at 35, 65, 95 and 125, and the last ends at 149 in a frame 160 high,
        // so another row needs a taller frame.
        bindField(placeLiveLabel(group, QString::fromLatin1(name), QRect(300, top, 100, 24),
                                 QString::fromLatin1(format), QString::fromLatin1(unit)),
                  context.serial, field);
        top += 30;
    }
}

}  // namespace

// The two groups of the first page are stacked without overlap: the type 89 group ends at y 225
// and the relay group starts at 230. A taller upper group means moving the lower one.
void buildLevelPages(QTabWidget& pages, const PageContext& context) {
    QWidget& level = addPage(pages, QStringLiteral("TabSheetEmuLivello"));
    buildEmulator89Group(level, context);
    buildRelayGroup(level, context);
    QWidget& usa = addPage(pages, QStringLiteral("TabSheetLivelloUSA"));
    buildUsaSettings(usa, context);
    buildUsaLive(usa, context);
}

}  // namespace app::pages
