#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageControls.h"
#include "app/pages/PageWidgets.h"

namespace app::pages {

namespace {

// The controls a level emulator shows only once its kind is known.
void buildLevelEmulatorPage(QWidget& page) {
    int top = 16;
    for (const auto& [name, caption] :
         {std::pair{"ZulCheckBoxAumentaTensioneEmulata", "Aumenta tensione emulata"},
          {"ZulCheckBoxSchedaAlimGas", "Scheda alimentata da gas"},
          {"ZulCheckBoxEmuConTensione", "Emulazione con tensione"}}) {
        place<QCheckBox>(page, QString::fromLatin1(name), QRect(8, top, 300, 24),
                         QString::fromLatin1(caption))
            .hide();
        top += 32;
    }
    place<QSpinBox>(page, QStringLiteral("ValoreLimiteTensioneEmulata"), QRect(8, top, 120, 26))
        .hide();
    place<QLabel>(page, QStringLiteral("LabelSecondiTraModificaEmu"), QRect(136, 200, 240, 20),
                  QStringLiteral("Secondi tra le modifiche"));
    place<QSpinBox>(page, QStringLiteral("SecondiTraModificaEmu"), QRect(8, 196, 120, 26))
        .setRange(0, 255);
    auto& realTime =
        place<QFrame>(page, QStringLiteral("PanelRealTimeData"), QRect(400, 16, 400, 240));
    realTime.setFrameShape(QFrame::StyledPanel);
    realTime.hide();
    // The markers of the relay states, shown once the emulator reports them.
    placePictureButton(page, "ButtonImageRele1", QRect(660, 226, 91, 51),
                       QString::fromUtf8("Relè 1"));
    placePictureButton(page, "ButtonImageRele2", QRect(760, 226, 91, 51),
                       QString::fromUtf8("Relè 2"));
    for (const char* name : {"ButtonImageRele1", "ButtonImageRele2"})
        page.findChild<QWidget*>(QString::fromLatin1(name))->hide();
}

}  // namespace

void buildLevelPages(QTabWidget& pages) {
    buildLevelEmulatorPage(addPage(pages, QStringLiteral("TabSheetEmuLivello")));
    addPage(pages, QStringLiteral("TabSheetLivelloUSA"));
}

}  // namespace app::pages
