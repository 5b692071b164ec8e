/*
 * Turns a click on the button bar into a page change or a command, and keeps the bar's lit button
 * in step with it. Every button ends up in ButtonDrevoClick, which first clears all selections,
 * then branches on the sender's Tag, and lights the sender again unless the branch ran a
 * programming or file command. The info menu item changes the page itself and reuses the same
 * method with a null sender to clear the bar.
 */
#include <QMenu>
#include <QTabWidget>

#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/link/ZulConnection.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace app {

namespace {

enum class AfterTag { Select, Stop };

}  // namespace

void TFormMain::ButtonDrevoClick(QObject* sender) {
    if (Busy)
        return;
    for (controls::TButtonImage* button : barButtons_)
        button->SetSelected(false);
    buttonImageWireless_->SetSelected(false);
    auto* button = qobject_cast<controls::TButtonImage*>(sender);
    // A null sender, as MenuInfoClick passes, ends here: the bar stays unlit and the page is the
    // caller's affair.
    if (!button) {
        statusBarMain_->setFocus();
        return;
    }
    AfterTag after = AfterTag::Select;
    const auto showPage = [this](const char* name) {
        pageControlModel_->setCurrentWidget(component(QString::fromLatin1(name)));
    };
    switch (button->property("Tag").toInt()) {
        case 1:
            ShowCatalogPage(component(QStringLiteral("TabSheetEmuOBD")));
            break;
        case 2:
            ShowCatalogPage(component(QStringLiteral("TabSheetTAP")));
            break;
        case 3:
            ShowCatalogPage(component(QStringLiteral("TabSheetEmuPressList")));
            break;
        case 4:
            ShowCatalogPage(component(QStringLiteral("TabSheetEmuGalList")));
            break;
        case 5:
            // Tags 5 to 7 run a command and choose no page, so Stop leaves before the button is
            // lit and before the chart menu is touched.
            ActionProgrammaExecute(button);
            after = AfterTag::Stop;
            break;
        case 6:
            ActionCaricaFileExecute(button);
            after = AfterTag::Stop;
            break;
        case 7:
            ActionSalvaFileExecute(button);
            after = AfterTag::Stop;
            break;
        case 8:
            showPage("TabSheet307_308");
            break;
        case 9:
            showPage("TabSheet312");
            break;
        case 10:
            showPage("TabSheet313");
            break;
        case 11:
            showPage("TabSheetEmuPress");
            break;
        case 12:
            break;
        case 13:
            ActionEsciExecute();
            break;
        case 14:
            StartUpdater();
            break;
        case kWirelessTag:
            if (serial_.ZulConnection().libLoaded()) {
                // The guard lives until the end of this block, so the lock covers the whole of
                // WirelessAction.
                TZulConnection::LockGuard lock(serial_.ZulConnection());
                serial_.ZulConnection().instance()->WirelessAction();
            }
            break;
        default:
            showPage("TabSheetInfo");
            break;
    }
    if (after == AfterTag::Stop)
        return;
    button->SetSelected(true);
    // selectSubPage313 blocks the sub-page change handler, which otherwise switches the chart
    // menu, so the menu has to be disabled here by hand.
    if (pageControlModel_->currentWidget() != component(QStringLiteral("TabSheet313"))) {
        component<QMenu>(QStringLiteral("MenuGrafico"))->setEnabled(false);
        selectSubPage313(component(QStringLiteral("TabSheetConf313N")));
    }
}

void TFormMain::ActionEsciExecute() {
    close();
}

void TFormMain::MenuInfoClick() {
    pageControlModel_->setCurrentWidget(component(QStringLiteral("TabSheetInfo")));
    ButtonDrevoClick(nullptr);
}

void TFormMain::ButtonImageEmulatoriMouseEnter(controls::TButtonImage& button) {
    button.setCursor(Qt::PointingHandCursor);
}

void TFormMain::ButtonImageEmulatoriMouseLeave(controls::TButtonImage& button) {
    button.unsetCursor();
}

}  // namespace app
