#include "app/pages/FamilyGuard.h"

#include <QWidget>
#include <algorithm>

#include "controls/bound/ZulLabel.h"
#include "device/values/TZulSerialData.h"

namespace app::pages {

namespace {

const GuardedPage kPages[] = {
    {"TabSheet307_308", {21, 40, 47, 70, 76}},
    {"TabSheet312", {34}},
    {"TabSheetConf313N", {60}},
    {"TabOscilloscopio", {60}},
    {"TabSheetEmuPress", {89}},
    // The level page holds the controls of two kinds of module, each in its own group.
    {"GroupBoxEmuLivello89", {89}},
    {"GroupBoxReleEmuLivello", {99}},
    {"TabSheetLivelloUSA", {95}},
};

}  // namespace

std::span<const GuardedPage> guardedPages() {
    return kPages;
}

bool pageTakesInput(const GuardedPage& page, bool linkOpened, int deviceType) {
    return !linkOpened || std::ranges::find(page.deviceTypes, deviceType) != page.deviceTypes.end();
}

void guardLiveLabels(QWidget& page, const GuardedPage& guarded, bool linkOpened, int deviceType) {
    if (!linkOpened)
        return;
    const bool foreign = !pageTakesInput(guarded, linkOpened, deviceType);
    for (controls::TZulLabel* label : page.findChildren<controls::TZulLabel*>()) {
        if (!label->Value() || label->Value()->DataKind() != TZulSerialData::dkPacket)
            continue;
        // Forced, the label shows its no-data text whatever the decodes deliver; released, it
        // keeps that text until the first decode of its own module.
        label->ForceFixed(foreign);
        if (foreign)
            label->SetCaption(label->FixedText());
    }
}

}  // namespace app::pages
