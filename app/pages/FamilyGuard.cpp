#include "app/pages/FamilyGuard.h"

#include <algorithm>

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

}  // namespace app::pages
