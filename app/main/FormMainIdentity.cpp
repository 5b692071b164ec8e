/*
 * Turns the identity record of the connected device into what the main window shows.
 * ShowDeviceIdentity and ShowEmuObdIdentity have an IdentityView worked out from serial_.Identity
 * and a few settings, then carry it out on panels, controls and pages. The record is input and
 * output at once: the view is computed first, and its subtype and model index are written back
 * afterwards. Page changes travel as a list of PageStep values, which ShowModulePage can replay
 * without touching the rest.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>

#include "app/main/FormMain.h"
#include "app/main/IdentityLine.h"
#include "app/main/StatusBarPanels.h"
#include "app/pages/FamilyGuard.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"

namespace app {

namespace {

// The device type whose subtype comes from the TIPO_VARIATORE setting; both readers of that
// setting test for it first.
constexpr int kSubTypedModule = 34;

}  // namespace

void TFormMain::ShowDeviceIdentity(bool catalogue, bool model) {
    DeviceIdentity& id = serial_.Identity;
    // Hidden up front because applyIdentityView can show these two but has no branch that hides
    // them. Without this they would stay visible after a device that uses them gives way to one
    // that does not.
    component(QStringLiteral("LabelNCilindri"))->hide();
    component(QStringLiteral("ComboBoxNCilindri"))->hide();
    statusBarMain_->SetPanelText(3, QString());
    ShowCustomerCode();
    int subTypeSetting = 0;
    // The setting is read only from an online device of this type. In all other cases 0 goes into
    // the view's inputs.
    if (id.DeviceType == kSubTypedModule && id.DeviceOnline)
        subTypeSetting = serial_.ValueAs<TZulNumber>(u"TIPO_VARIATORE")->GetInt();
    applyIdentityView(
        deviceIdentityView({id, serial_.PersonalisationId(), subTypeSetting, catalogue, model}));
}

void TFormMain::ShowEmuObdIdentity(bool catalogue) {
    statusBarMain_->SetPanelText(3, QString());
    IdentityView view =
        emuObdIdentityView(serial_.Identity, serial_.PersonalisationId(), catalogue);
    // Only the line, the model index and the page: the rest stays as identification left it.
    if (view.line)
        statusBarMain_->SetPanelText(1, *view.line);
    // Stored after the view was computed, so the view itself still rests on the earlier index.
    if (view.deviceVariant)
        serial_.Identity.DeviceModelIndex = *view.deviceVariant;
    // Other kinds of step in the list are passed over here, unlike in applyPageSteps.
    for (const PageStep& step : view.pages) {
        if (step.kind == PageStep::Kind::CatalogueObd)
            ShowCatalogPage(component(QStringLiteral("TabSheetEmuOBD")));
    }
}

// Carries out a view field by field. Optional fields that are empty leave the window and the
// record as they are, while degreeLabelsVisible is applied both ways. Several flags work in one
// direction only: false means "do nothing", not "undo".
void TFormMain::applyIdentityView(const IdentityView& view) {
    DeviceIdentity& id = serial_.Identity;
    for (const char* name : {"Label6Gradi", "Label9Gradi", "Label12Gradi", "Label15Gradi"})
        component(QString::fromLatin1(name))->setVisible(view.degreeLabelsVisible);
    if (view.enableTimingCommands) {
        action(QStringLiteral("ActionShowRealTime"))->setEnabled(true);
        action(QStringLiteral("ActionVerticalPanel"))->setEnabled(true);
        component(QStringLiteral("ButtonSaveInMemory"))->setEnabled(true);
    }
    if (view.relayControlsEnabled)
        EnableRelayControls();
    if (view.cylinderControlsVisible) {
        component(QStringLiteral("LabelNCilindri"))->show();
        component(QStringLiteral("ComboBoxNCilindri"))->show();
    }
    if (view.reloadCylinders)
        serial_.Value(u"NUMERO_CILINDRI")->ForceReload();
    if (view.deviceSubType)
        id.DeviceSubType = *view.deviceSubType;
    if (view.line)
        statusBarMain_->SetPanelText(1, *view.line);
    if (view.deviceVariant)
        id.DeviceModelIndex = *view.deviceVariant;
    // The click handler is called directly, with no sender, since no check box was clicked.
    if (view.referenceGridFollowsMap)
        ZulCheckBoxAnticipoConMappaClick(nullptr);
    if (view.levelEmulatorControlsShown) {
        for (const char* name :
             {"ZulCheckBoxAumentaTensioneEmulata", "ZulCheckBoxSchedaAlimGas",
              "ZulCheckBoxEmuConTensione", "ValoreLimiteTensioneEmulata", "PanelRealTimeData"})
            component(QString::fromLatin1(name))->show();
        auto* seconds = component<controls::TValueEditEx>(QStringLiteral("SecondiTraModificaEmu"));
        seconds->EditLabel()->SetCaption(
            translator_.GetString(texts::emulatorPages::kSecondsBetweenEmulationChanges, 0));
        // The field moves and its caption label follows it at once, on a page not shown as
        // well: a label moved alone would be put back beside the field on its next move.
        const int limitTop = component(QStringLiteral("ValoreLimiteTensioneEmulata"))->y();
        const int voltageTop = component(QStringLiteral("ZulCheckBoxEmuConTensione"))->y();
        // Places the field as far below the limit field as that one lies below the voltage check
        // box. With the check box at 70 and the limit at 100, the new top is 2 * 100 - 70 = 130.
        seconds->setBounds(seconds->x(), 2 * limitTop - voltageTop, seconds->width(),
                           seconds->height());
    }
    // The optional tells whether to act and its content what to set, so a contained false disables
    // the control.
    if (view.gasSupplyEnabled)
        component(QStringLiteral("SchedaAlimentataDaGas"))->setEnabled(*view.gasSupplyEnabled);
    if (view.centralPoll)
        serial_.EnableRefresh(*view.centralPoll);
    applyPageSteps(view.pages);
    // Runs for each applied view, even one without page steps, because it depends on the online
    // state and device type rather than on the view.
    guardPageFamilies();
}

void TFormMain::guardPageFamilies() {
    const DeviceIdentity& id = serial_.Identity;
    for (const pages::GuardedPage& page : pages::guardedPages()) {
        // The result is dereferenced, so each name in guardedPages() has to match a widget of this
        // window.
        QWidget& widget = *component(QString::fromLatin1(page.name));
        // Set in both directions, so a page closed to input for one device opens again when a
        // suitable one is identified.
        widget.setEnabled(pages::pageTakesInput(page, id.DeviceOnline, id.DeviceType));
        pages::guardLiveLabels(widget, page, id.DeviceOnline, id.DeviceType);
    }
}

void TFormMain::ShowModulePage() {
    ButtonDrevoClick(nullptr);
    // Only the page: the line and the controls stay as the last identification set them.
    applyPageSteps(
        deviceIdentityView({serial_.Identity, serial_.PersonalisationId(), 0, false, true}).pages);
}

// Steps run in list order, so a later one acts on the page an earlier one left in front.
void TFormMain::applyPageSteps(const std::vector<PageStep>& pages) {
    for (const PageStep& step : pages) {
        switch (step.kind) {
            case PageStep::Kind::CatalogueTap:
                ShowCatalogPage(component(QStringLiteral("TabSheetTAP")));
                break;
            case PageStep::Kind::CatalogueObd:
                ShowCatalogPage(component(QStringLiteral("TabSheetEmuOBD")));
                break;
            case PageStep::Kind::CatalogueLevel:
                ShowCatalogPage(component(QStringLiteral("TabSheetEmuGalList")));
                break;
            case PageStep::Kind::CataloguePressure:
                ShowCatalogPage(component(QStringLiteral("TabSheetEmuPressList")));
                break;
            case PageStep::Kind::InfoPage:
                pageControlModel_->setCurrentWidget(tabSheetInfo_);
                break;
            case PageStep::Kind::MenuInfo:
                MenuInfoClick();
                break;
            case PageStep::Kind::BarButton:
                // Tags count from 1 and the array from 0: tag 3 presses barButtons_[2]. A
                // BarButton step therefore needs a tag of at least 1 and no more than the number
                // of buttons.
                ButtonDrevoClick(barButtons_[step.tag - 1]);
                break;
        }
    }
}

void TFormMain::ShowCustomerCode() {
    auto* combo = component<QComboBox>(QStringLiteral("ComboBoxCliente"));
    const int index = customerComboIndex(serial_.Identity.DeviceCustomerCode);
    // A negative index means the code has no entry in the list. The combo box then has no
    // selection and shows its placeholder, so the question marks must be set only in that case.
    combo->setPlaceholderText(index < 0 ? QStringLiteral("????") : QString());
    combo->setCurrentIndex(index);
}

void TFormMain::RefreshSubTypeLine() {
    DeviceIdentity& id = serial_.Identity;
    if (id.DeviceType != kSubTypedModule || !id.DeviceOnline)
        return;
    id.DeviceSubType = serial_.ValueAs<TZulNumber>(u"TIPO_VARIATORE")->GetInt();
    // When no line comes back, panel 1 keeps its text, but the record already holds the fresh
    // subtype.
    if (const auto line = subTypeLine(id, serial_.PersonalisationId(), id.DeviceSubType))
        statusBarMain_->SetPanelText(1, *line);
}

void TFormMain::EnableRelayControls() {
    // Only subtypes 0 and 1 use the relay fields; a subtype of 2, for instance, disables all four.
    const bool enabled = serial_.Identity.DeviceSubType == 0 || serial_.Identity.DeviceSubType == 1;
    for (const char* name : {"ZulComboEccitazioneRele", "ZulValEditDentiPerEccitazioneRele",
                             "ZulValEditGiriEccitazioneRele", "ZULValueEditRitardoStaccaRele"})
        component(QString::fromLatin1(name))->setEnabled(enabled);
}

}  // namespace app
