#include "app/pages/FamilyGuard.h"

#include <algorithm>

namespace app::pages {

namespace {

const GuardedPage kPages[] = {
    {"TabSheet307_308", {21, 40, 47, 70, 76}},
    {"TabSheet312", {34}},
    {"TabSheetConf313N", {60}},
};

}  // namespace

std::span<const GuardedPage> guardedPages() {
    return kPages;
}

bool pageTakesInput(const GuardedPage& page, bool linkOpened, int deviceType) {
    return !linkOpened || std::ranges::find(page.deviceTypes, deviceType) != page.deviceTypes.end();
}

}  // namespace app::pages
