/*
 * Checks the emulator pages in two ways. The first test compares a table of controls with the live
 * window, from the table to the controls and then from the pages back to the table, using
 * boundValue() to read what a control holds. The others connect a module through EmulatorPage, act
 * on controls as a user would, and check the values the module then holds. Each of them ends by
 * comparing the full sequence of written codes, so an extra, missing or reordered write fails.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/bound/ZulLabel.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/grid/FormModMappa.h"
#include "controls/grid/ZulGrid.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "tests/app/PageOnModule.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/ScriptedModalDialogs.h"

namespace {

using protozul::Operation;

// Tells which data module looks the entry up: the serial one or the level emulator's.
enum class Module { Serial, Level };

// One planned pairing. Several controls may share an entry, as the RegistroFlag boxes do, but a
// control name must occur once in the window. The class name includes its namespace, because it is
// compared with the text Qt's meta-object reports.
struct Binding {
    const char* control;
    const char* className;
    Module module;
    const char* entry;
};

// The emulator pages' bound controls, each on its entry.
const Binding kBindings[] = {
    {"ResistenzaAttivaConSegnalePompaAlto", "controls::TZulCheckBox", Module::Serial,
     "RegistroFlag"},
    {"ResistenzaImpostata", "controls::TValueEditEx", Module::Serial, "ResistenzaImpostata"},
    {"ValueEditExResistenzaABenzina", "controls::TValueEditEx", Module::Serial,
     "ResistenzaABenzina"},
    {"ValueEditExRitardoCommutazioneRele", "controls::TValueEditEx", Module::Serial,
     "RitardoCommutazioneRele"},
    {"EmulaTensione", "controls::TZulCheckBox", Module::Serial, "RegistroFlag"},
    {"DeltaPercentoTensioneEmulata", "controls::TValueEditEx", Module::Serial,
     "DeltaPercentoTensioneEmulata"},
    {"MinValoreAdEmulato", "controls::TValueEditEx", Module::Serial, "MinValoreAdEmulato"},
    {"MaxValoreAdDaEmulare", "controls::TValueEditEx", Module::Serial, "MaxValoreAdDaEmulare"},
    {"SchedaAlimentataDaGas", "controls::TZulCheckBox", Module::Serial, "RegistroFlag"},
    {"ZulLabelDutyPompa", "controls::TZulLabel", Module::Serial, "DutySegnalePompa"},
    {"ZulLabelTensioneAD", "controls::TZulLabel", Module::Serial, "TensioneAd"},
    {"ZulLabelResistenza", "controls::TZulLabel", Module::Serial, "ResistenzaAttuale"},
    {"ZulCheckBoxAumentaTensioneEmulata", "controls::TZulCheckBox", Module::Serial, "RegistroFlag"},
    {"ZulCheckBoxSchedaAlimGas", "controls::TZulCheckBox", Module::Serial, "RegistroFlag"},
    {"ZulCheckBoxEmuConTensione", "controls::TZulCheckBox", Module::Serial, "RegistroFlag"},
    {"ValoreLimiteTensioneEmulata", "controls::TValueEditEx", Module::Serial,
     "MaxValoreAdDaEmulare"},
    {"SecondiTraModificaEmu", "controls::TValueEditEx", Module::Serial, "SecondiTraModificaEmu"},
    {"ZulLabelTensione", "controls::TZulLabel", Module::Serial, "TensioneAd"},
    {"ComboBoxStatoRele1KeyOn", "controls::TZulComboBox", Module::Level, "StatoRele1KeyOn"},
    {"ComboBoxStatoRele1KeyOff", "controls::TZulComboBox", Module::Level, "StatoRele1KeyOff"},
    {"ComboBoxStatoRele2KeyOn", "controls::TZulComboBox", Module::Level, "StatoRele2KeyOn"},
    {"ComboBoxStatoRele2KeyOff", "controls::TZulComboBox", Module::Level, "StatoRele2KeyOff"},
    {"Rele1TempoAttivoKeyOn", "controls::TValueEditEx", Module::Level, "Rele1TempoAttivoKeyOn"},
    {"Rele1TempoRiposoKeyOn", "controls::TValueEditEx", Module::Level, "Rele1TempoRiposoKeyOn"},
    {"Rele1TempoAttivoKeyOff", "controls::TValueEditEx", Module::Level, "Rele1TempoAttivoKeyOff"},
    {"Rele1TempoRiposoKeyOff", "controls::TValueEditEx", Module::Level, "Rele1TempoRiposoKeyOff"},
    {"Rele2TempoAttivoKeyOn", "controls::TValueEditEx", Module::Level, "Rele2TempoAttivoKeyOn"},
    {"Rele2TempoRiposoKeyOn", "controls::TValueEditEx", Module::Level, "Rele2TempoRiposoKeyOn"},
    {"Rele2TempoAttivoKeyOff", "controls::TValueEditEx", Module::Level, "Rele2TempoAttivoKeyOff"},
    {"Rele2TempoRiposoKeyOff", "controls::TValueEditEx", Module::Level, "Rele2TempoRiposoKeyOff"},
    {"ZulLabelStatoRele1", "controls::TZulLabel", Module::Level, "StatoRele1"},
    {"ZulLabelStatoRele2", "controls::TZulLabel", Module::Level, "StatoRele2"},
    {"ZulLabelContSecRele1", "controls::TZulLabel", Module::Level, "ContSecRele1"},
    {"ZulLabelContSecRele2", "controls::TZulLabel", Module::Level, "ContSecRele2"},
    {"ZulCheckBoxSchedaAlimGasLivello", "controls::TZulCheckBox", Module::Level, "RegistroFlag"},
    {"EmulazionePermanente", "controls::TZulCheckBox", Module::Serial, "EmulazionePermanente"},
    {"ShortThreshold", "controls::TValueEditEx", Module::Serial, "ShortThreshold"},
    {"OpenThreshold", "controls::TValueEditEx", Module::Serial, "OpenThreshold"},
    {"ValueEditExDutyCycle", "controls::TValueEditEx", Module::Serial, "DutyCycle"},
    {"MappaResistenze", "controls::TZulGrid", Module::Serial, "RValues"},
    {"TensioneLetta", "controls::TZulLabel", Module::Serial, "TensioneLetta"},
    {"ResistenzaVoluta", "controls::TZulLabel", Module::Serial, "ResistenzaVoluta"},
    {"DutyCycleAttuale", "controls::TZulLabel", Module::Serial, "DutyCycleAttuale"},
    {"ZulLabelStatoEmulazione", "controls::TZulLabel", Module::Serial, "StatoEmulazione"},
};

// Returns the bound object as a plain QObject pointer, so values of different classes can be
// compared by identity. Null means either an unbound control or a class not tried here. A new kind
// of bound control must be added, or the search for bindings outside the table would skip it
// silently.
const QObject* boundValue(QWidget& control) {
    if (auto* edit = qobject_cast<controls::TValueEditEx*>(&control))
        return edit->Value();
    if (auto* box = qobject_cast<controls::TZulCheckBox*>(&control))
        return box->Value();
    if (auto* combo = qobject_cast<controls::TZulComboBox*>(&control))
        return combo->Value();
    if (auto* label = qobject_cast<controls::TZulLabel*>(&control))
        return label->Value();
    if (auto* grid = qobject_cast<controls::TZulGrid*>(&control))
        return grid->Data();
    return nullptr;
}

// Each control exists once, of its class, holding the very entry its module returns; the
// three pages have no bound control outside the table.
TEST(EmulatorPages, EveryControlHoldsItsPlannedEntry) {
    // No connection is made, so the bindings have to be in place on a window that has not been
    // connected.
    WindowOnModule on;
    app::TFormMain& window = on.window();
    for (const Binding& b : kBindings) {
        SCOPED_TRACE(b.control);
        const QString name = QString::fromLatin1(b.control);
        // Checked before the lookup below, so that a duplicate name cannot leave it unclear which
        // widget was tested.
        ASSERT_EQ(window.findChildren<QWidget*>(name).size(), 1);
        QWidget& control = *window.component(name);
        // An exact match: an object of a subclass with its own meta-object would not pass.
        EXPECT_STREQ(control.metaObject()->className(), b.className);
        const QString entry = QString::fromLatin1(b.entry);
        const QObject* expected =
            b.module == Module::Serial ? on.serial().Value(entry) : on.under.level->Value(entry);
        // An entry that does not exist would give null, and an unbound control would then compare
        // equal to it and pass.
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(boundValue(control), expected);
    }
    auto* map = window.component<controls::TZulGrid>(QStringLiteral("MappaResistenze"));
    // boundValue() sees only the grid's cells, so the entry behind the column headings and its
    // ascending order are checked separately.
    EXPECT_EQ(map->ColReferences().Data(), on.serial().Value(u"VThresholds"));
    EXPECT_EQ(map->ColReferences().SortType(), controls::stAscent);
    EXPECT_EQ(map->RowReferences().Type(), controls::rtStrings);

    // The reverse direction: findChildren() searches at every depth, so bound controls inside
    // panels are found too, and each must have its name in the table.
    for (const char* page : {"TabSheetEmuPress", "TabSheetEmuLivello", "TabSheetLivelloUSA"}) {
        for (QWidget* child :
             window.component(QString::fromLatin1(page))->findChildren<QWidget*>()) {
            if (!boundValue(*child))
                continue;
            const std::string name = child->objectName().toStdString();
            EXPECT_TRUE(
                std::ranges::any_of(kBindings, [&](const Binding& b) { return name == b.control; }))
                << name << " is bound outside the plan";
        }
    }
}

// A page of a connected module of its own type, made current by code.
class EmulatorPage : public PageOnModule {
public:
    // These pages have no inner tabs to choose, hence the two null names. The combo animation is
    // turned off so that a popup's rows can be clicked as soon as it opens.
    EmulatorPage(std::uint8_t type, std::uint8_t subType, const char* page)
        : PageOnModule(moduleProfile(type, subType), page, nullptr, nullptr) {
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    }

    // Returns the entry's first value, or -1 when the module has no such entry, so a wrong name
    // shows up as a failed comparison.
    std::int32_t held(const char* entry) {
        return on.module().entryValues(entry).value_or(std::vector<std::int32_t>{-1}).at(0);
    }
    // The codes written, in order, whatever the form of the write.
    std::vector<int> writtenCodes() {
        std::vector<int> codes;
        for (const protozul::Call& call : on.log().calls()) {
            if (isWrite(call.operation))
                codes.push_back(call.code);
        }
        return codes;
    }
    // Sorts writes from the other calls in the log. An operation left out here would go uncounted
    // in writtenCodes(), so a new form of write has to be added.
    static bool isWrite(Operation operation) {
        return operation == Operation::WriteSingle || operation == Operation::WriteBlock ||
               operation == Operation::WriteElement || operation == Operation::WriteMatrixElement ||
               operation == Operation::WriteRow || operation == Operation::WriteByAddress;
    }
    // Replaces the field's text and commits it with Return, then delivers pending events so the
    // caller can check the module straight away.
    void typeInto(const char* name, const QString& text) {
        auto& edit = control<controls::TValueEditEx>(name);
        edit.setFocus(Qt::OtherFocusReason);
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
        WindowOnModule::deliver();
    }
    // Clicks near the left edge, where the check mark is, instead of the middle of a box that may
    // be wider than its caption.
    void click(const char* name) {
        auto& box = control<controls::TZulCheckBox>(name);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        WindowOnModule::deliver();
    }
};

// Flag registers start at 16 (bit 4): a box writes its own bit and keeps that one.
TEST(EmulatorPages, ThePressurePageWritesItsCodes) {
    EmulatorPage page(89, 1, "TabSheetEmuPress");
    // Shown by hand before typing, because a field inside a hidden panel cannot take keyboard
    // focus.
    page.control("PanelEmulaResistenza").show();
    page.typeInto("ResistenzaImpostata", QStringLiteral("150"));
    EXPECT_EQ(page.held("ResistenzaImpostata"), 150);
    page.click("EmulaTensione");
    // The register goes from 16 to 24: the box adds 8 and leaves the starting bit alone.
    EXPECT_EQ(page.held("RegistroFlag"), 16 | 8);
    page.click("SchedaAlimentataDaGas");
    // Now 26. This box shares the register with the previous one, so it must build on 24; starting
    // again from the initial 16 would give 18 and lose the first click.
    EXPECT_EQ(page.held("RegistroFlag"), 16 | 8 | 2);
    // The typed resistance goes out as code 1, and both boxes write code 0 because they are bound
    // to the same register.
    EXPECT_EQ(page.writtenCodes(), (std::vector<int>{1, 0, 0}));
}

TEST(EmulatorPages, TheLevelPageWritesItsCodes) {
    EmulatorPage page(99, 0, "TabSheetEmuLivello");
    auto& combo = page.control<controls::TZulComboBox>("ComboBoxStatoRele2KeyOff");
    // Opened first so that the rows have positions; the click then goes to the list's viewport,
    // whose coordinates visualRect() uses.
    combo.SetDroppedDown(true);
    QAbstractItemView* view = combo.view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(4, 0)).center());
    WindowOnModule::deliver();
    // Rows count from zero, so the fifth choice is held as 4.
    EXPECT_EQ(page.held("StatoRele2KeyOff"), 4);
    page.typeInto("Rele2TempoAttivoKeyOff", QStringLiteral("75"));
    EXPECT_EQ(page.held("Rele2TempoAttivoKeyOff"), 75);
    page.click("ZulCheckBoxSchedaAlimGasLivello");
    EXPECT_EQ(page.held("RegistroFlag"), 16 | 2);
    // One code for each action, in order: the combo, the typed time, the box. The 16 here is a
    // code and has nothing to do with the flag bit above.
    EXPECT_EQ(page.writtenCodes(), (std::vector<int>{9, 16, 0}));
}

TEST(EmulatorPages, TheUsLevelPageWritesItsCodes) {
    EmulatorPage page(95, 0, "TabSheetLivelloUSA");
    page.typeInto("OpenThreshold", QStringLiteral("4200"));
    EXPECT_EQ(page.held("OpenThreshold"), 4200);
    page.click("EmulazionePermanente");
    // This box has an entry of its own, so it holds a plain 1 and not a bit in a shared register.
    EXPECT_EQ(page.held("EmulazionePermanente"), 1);

    auto& map = page.control<controls::TZulGrid>("MappaResistenze");
    // Selects one cell, the third data column of the first data row, which is why the module's
    // value is read at index 2.
    map.SetSelection({map.FixedCols() + 2, map.FixedRows(), map.FixedCols() + 2, map.FixedRows()});
    // The script must be in place before EditValoriMappa() opens the dialog, since that call does
    // not return until the dialog closes.
    testing_support::ScriptedModalDialogs modal;
    modal.then([](QDialog& dialog) {
        auto& form = static_cast<controls::TFormModMappa&>(dialog);
        form.EditValore().setText(QStringLiteral("12.5"));
        form.ModeButton(controls::mmAbsolute).setChecked(true);
        form.accept();
    });
    // Opens the editor by a direct call, so this checks the edit and its write but not the key
    // that normally starts it.
    map.EditValoriMappa();
    WindowOnModule::deliver();
    // Tenths of an ohm in the module.
    EXPECT_EQ(page.on.module().entryValues("RValues").value_or(std::vector<std::int32_t>{}).at(2),
              125);
    // Codes belong to a module type: 0 is the permanent emulation entry here, while on the other
    // two pages it is the flag register. The single 8 shows that editing one cell sends one write.
    EXPECT_EQ(page.writtenCodes(), (std::vector<int>{6, 0, 8}));
}

}  // namespace
