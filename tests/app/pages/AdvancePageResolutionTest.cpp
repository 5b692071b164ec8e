/*
 * Holds a table of the controls that the advance pages must have and checks the window against it
 * in both directions. The first test goes from the table to the window: each name must exist once,
 * with the right class, in the right place and bound to the very object the serial module returns.
 * The second goes from the pages to the table and fails on a bound control that the table does not
 * list or that holds no entry. A control added, renamed or bound anew therefore needs its row
 * changed as well.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include "controls/base/AutoSizeLabel.h"
#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "tests/app/WindowOnModule.h"

namespace {

// A name the window must resolve, the class it must have, and for a bound control the entry it
// holds: a grid's matrix, breakpoint axes and working point included.
struct Planned {
    const char* name;
    // Checked with inherits(), so a class derived from this one is accepted too.
    const QMetaObject* kind;
    // Put away by the window's visibility step.
    bool hiddenAway = false;
    // Null for a control that must hold no entry, such as a label or a button.
    const char* entry = nullptr;
    // This and the three names below are read for grids alone. A null one states that the grid
    // must have nothing bound there.
    const char* columns = nullptr;
    const char* rows = nullptr;
    const char* horizontal = nullptr;
    const char* vertical = nullptr;
};

// Names for the third value of a row, where a bare true or false would tell the reader nothing.
constexpr bool kShown = false;
constexpr bool kAway = true;

const QMetaObject* const kEdit = &controls::TValueEditEx::staticMetaObject;
const QMetaObject* const kBox = &controls::TZulCheckBox::staticMetaObject;
const QMetaObject* const kCombo = &controls::TZulComboBox::staticMetaObject;
const QMetaObject* const kGrid = &controls::TZulGrid::staticMetaObject;
const QMetaObject* const kLabel = &controls::AutoSizeLabel::staticMetaObject;
const QMetaObject* const kButton = &controls::TButtonImage::staticMetaObject;

// Values follow the order of the fields: name, class, put away, entry, columns, rows, horizontal,
// vertical. What a row leaves out stays null and is still checked for a grid: MappaAnticipi307
// stops after its columns, so its row axis and both positions of its working point must be
// unbound.
const Planned kPlan[] = {
    // 307/308.
    {"MappaAnticipi307", kGrid, kShown, "MATRICE_ANTICIPI", "RIFERIMENTI_GIRI"},
    {"ZulGridRiferimenti", kGrid, kShown, "RIFERIMENTI_TPS"},
    {"ZulCheckBoxAnticipoConMappa", kBox, kAway, "REGISTRO_CONFIGURAZIONE"},
    {"ZulCheckBoxTPSInvertito307", kBox, kShown, "REGISTRO_CONFIGURAZIONE"},
    {"ValueEditExGiriAttaccoRele", kEdit, kShown, "GIRI_ATTACCO_RELE"},
    {"ValueEditExGiriAbilitaAnticipo", kEdit, kAway, "GIRI_ABILITA_ANTICIPO"},
    {"ValueEditExGiriDisabilitaAnticipo", kEdit, kAway, "GIRI_DISABILITA_ANTICIPO"},
    {"ValueEditExIsteresiRifGiri", kEdit, kAway, "ISTERESI_RIF_GIRI"},
    {"ValueEditExTempoStaccoRele", kEdit, kShown, "TEMPO_PER_STACCARE_RELE"},
    {"LabelRow1", kLabel, kShown},
    {"LabelRow2", kLabel, kShown},
    {"LabelRow3", kLabel, kShown},
    {"LabelRow4", kLabel, kShown},
    // 312.
    {"MappaAnticipi312", kGrid, kShown, "MatriceAnticipi", "RiferimentiGiri", "RiferimentiTps"},
    {"ZulCheckBoxUsaMappa", kBox, kAway, "UsaMappa"},
    {"ZulValEditGiriAbilitaAnticipo", kEdit, kAway, "RPMAdvanceEnable"},
    {"ZulValEditGiriDisabilitaAnticipo", kEdit, kAway, "RPMAdvanceDisable"},
    {"ZulValEditIsteresiRifGiri", kEdit, kAway, "RPMRefHysteresys"},
    {"ZulValEditNumeroCilindri", kEdit, kAway, "NUMERO_CILINDRI"},
    // 313 configuration.
    {"MappaAnticipi313", kGrid, kShown, "MappaAnticipi", "RifGiri", "RiferimentiTPS313",
     "GiriAttuali", "TPSReal"},
    {"ZulGridGiriAbilitazioneAnticipo", kGrid, kAway, "GiriAbilitaAnticipo"},
    {"AnticipoConMappa", kBox, kShown, "AnticipaConMappa"},
    {"NonInterpolareAnticipo", kBox, kShown, "NoInterpolazione"},
    {"ZulCheckBoxTPSInvertito313", kBox, kShown, "TpsInvertito"},
    {"ZulCheckBoxAnticipaSegnaleFase", kBox, kShown, "AnticipaFase"},
    {"ZulCheckBoxAnticipaSegnaleFase2", kBox, kShown, "AnticipaFase2"},
    {"ZulCheckBoxNonUsareTrimemr", kBox, kShown, "NonUsareTrimmer"},
    {"ZulCheckBoxUscitaFase5V", kBox, kShown, "UscitaFase5Volt"},
    {"ZulCheckBoxUscitaFase12V", kBox, kShown, "UscitaFase12Volt"},
    {"ZulValEditIsteresiMinimoTPS", kEdit, kShown, "IsteresiMinimoTps"},
    {"ValueEditExRifTrimmer", kEdit, kShown, "RiferimentoTrimmer"},
    {"ZulValEditDentiPerEccitazioneRele", kEdit, kShown, "DentiPerEccitaRele"},
    {"ZulValEditGiriEccitazioneRele", kEdit, kShown, "RifGiriEccitaRele"},
    {"ZULValueEditRitardoStaccaRele", kEdit, kShown, "SecPerStaccoDopoSC"},
    {"ZulComboEccitazioneRele", kCombo, kShown, "TipoGestioneRele"},
    {"LabelUscitaFase5V", kLabel, kShown},
    {"LabelUscitaFase12V", kLabel, kShown},
    {"Label6Gradi", &QLabel::staticMetaObject, kShown},
    {"Label9Gradi", &QLabel::staticMetaObject, kShown},
    {"Label12Gradi", &QLabel::staticMetaObject, kShown},
    {"Label15Gradi", &QLabel::staticMetaObject, kShown},
    {"ButtonSaveInMemory", &QPushButton::staticMetaObject, kShown},
    {"LabelSaveWarning", &QLabel::staticMetaObject, kShown},
    // Moved elsewhere, and the oscilloscope's stand-ins.
    {"CalcolaSu720Gradi", &QCheckBox::staticMetaObject, kAway},
    {"ButtonImagePlay", kButton, kShown},
    {"ButtonImageRele1", kButton, kShown},
    {"ButtonImageRele2", kButton, kShown},
    {"AgganciaCursoreAlFronte", &QCheckBox::staticMetaObject, kShown},
    {"ButtonImageFullVawe", kButton, kShown},
    {"ButtonPrint", kButton, kShown},
    {"ButtonEsporta", kButton, kShown},
};

// A null name gives a null pointer without a lookup, so that a part the plan leaves out compares
// equal to a part that is not bound.
template <class T>
T* entry(const TSerialDataModule& serial, const char* name) {
    return name ? serial.ValueAs<T>(QString::fromLatin1(name)) : nullptr;
}

// The entry a bound control holds, or null for a control of no bound class.
const void* heldEntry(const QWidget& control) {
    if (auto* edit = qobject_cast<const controls::TValueEditEx*>(&control))
        return edit->Value();
    if (auto* box = qobject_cast<const controls::TZulCheckBox*>(&control))
        return box->Value();
    if (auto* combo = qobject_cast<const controls::TZulComboBox*>(&control))
        return combo->Value();
    if (auto* grid = qobject_cast<const controls::TZulGrid*>(&control))
        return grid->Data();
    return nullptr;
}

// Must name the same classes as heldEntry(). A null from there can mean an unbound control or a
// class that cannot be bound, and this tells the two apart. A new bound class missing here would
// be passed over by the second test.
bool isBoundClass(const QWidget& control) {
    return qobject_cast<const controls::TValueEditEx*>(&control) ||
           qobject_cast<const controls::TZulCheckBox*>(&control) ||
           qobject_cast<const controls::TZulComboBox*>(&control) ||
           qobject_cast<const controls::TZulGrid*>(&control);
}

// Every planned name resolves once, to its class; each bound control holds the very entry its
// module returns; what the window puts away sits at −20000.
TEST(AdvancePageResolution, EachPlannedNameResolvesOnceToItsClassAndEntry) {
    WindowOnModule on;
    app::TFormMain& window = on.window();
    const TSerialDataModule& serial = on.serial();
    for (const Planned& planned : kPlan) {
        SCOPED_TRACE(planned.name);
        const QString name = QString::fromLatin1(planned.name);
        // Asks for every match, because a lookup of a single child would return one of two widgets
        // with the same name and hide the duplicate.
        const QList<QWidget*> found = window.findChildren<QWidget*>(name);
        ASSERT_EQ(found.size(), 1);
        const QWidget& control = *found.front();
        EXPECT_TRUE(control.metaObject()->inherits(planned.kind))
            << control.metaObject()->className();
        // Works both ways: a control put away must be at -20000, and one meant to be shown must
        // not be there.
        EXPECT_EQ(control.x() == -20000, planned.hiddenAway) << "left " << control.x();
        if (!planned.entry) {
            // Passes for a class that cannot be bound and for a bound class that holds nothing.
            EXPECT_FALSE(isBoundClass(control) && heldEntry(control)) << "bound but not planned";
            continue;
        }
        // The addresses are compared without their types, and one object can have different
        // addresses when seen as different classes. So a grid's entry is fetched as a matrix and
        // the entry of an edit, box or combo as a number.
        const void* expected =
            qobject_cast<const controls::TZulGrid*>(&control)
                ? static_cast<const void*>(entry<TZulMatrix>(serial, planned.entry))
                : entry<TZulNumber>(serial, planned.entry);
        // Comes before the comparison, since a misspelt entry name and an unbound control would
        // both be null and would agree.
        ASSERT_NE(expected, nullptr) << "the module has no such entry";
        EXPECT_EQ(heldEntry(control), expected);
        if (auto* grid = qobject_cast<const controls::TZulGrid*>(&control)) {
            // Here null may equal null: it is how the plan says that a grid has no such axis or
            // position.
            EXPECT_EQ(grid->ColReferences().Data(), entry<TZulVector>(serial, planned.columns));
            EXPECT_EQ(grid->RowReferences().Data(), entry<TZulVector>(serial, planned.rows));
            EXPECT_EQ(grid->WorkingPoint().HorizontalPosition(),
                      entry<TZulPacketData>(serial, planned.horizontal));
            EXPECT_EQ(grid->WorkingPoint().VerticalPosition(),
                      entry<TZulPacketData>(serial, planned.vertical));
        }
    }
    // Menu actions are not widgets, so the search by widget above cannot find them and they are
    // counted separately.
    for (const char* menuItem : {"MenuAcquisisci", "MenuFullVawe", "MenuEsporta", "MenuPrint"})
        EXPECT_EQ(window.findChildren<QAction*>(QString::fromLatin1(menuItem)).size(), 1)
            << menuItem;
}

// A bound control the plan does not know would write somewhere nobody chose; one left unbound
// would show nothing.
TEST(AdvancePageResolution, EveryBoundControlOfTheAdvancePagesIsPlannedAndBound) {
    WindowOnModule on;
    QSet<QString> planned;
    for (const Planned& row : kPlan) {
        // Rows without an entry stay out of the set, so a bound control that the table lists as
        // unbound is reported as outside the plan.
        if (row.entry)
            planned << QString::fromLatin1(row.name);
    }
    for (const char* page : {"TabSheet307_308", "TabSheet312", "TabSheetConf313N"}) {
        // The search goes through all levels below the page, so controls inside nested boxes and
        // tabs are covered too.
        for (const QWidget* control :
             on.window().component(QString::fromLatin1(page))->findChildren<QWidget*>()) {
            if (!isBoundClass(*control))
                continue;
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(planned.contains(control->objectName())) << "outside the plan";
            // The entry's identity is the first test's concern; here it is enough that the control
            // holds one.
            EXPECT_NE(heldEntry(*control), nullptr) << "unbound";
        }
    }
}

}  // namespace
