#include "app/pages/PageCaptions.h"

#include "device/modules/TextNumbers.h"

namespace app::pages {

namespace {

using enum CaptionTarget;
namespace advance = texts::advancePages;

const CaptionRow kRows[] = {
    // The 307/308 page.
    {"TabSheetAnticipi307308", TabCaption, {advance::kAdvanceTab}},
    {"ZulCheckBoxAnticipoConMappa", Caption, {advance::kAdvanceWithMap}},
    // The 312 page.
    {"TabSheetAnticipi312N", TabCaption, {advance::kAdvanceTab}},
    {"ZulCheckBoxUsaMappa", Caption, {advance::kAdvanceWithMap}},
    // The 313 configuration page.
    {"GroupBoxRele", Caption, {advance::kRelayGroup}},
    {"GroupBoxMappa313", Caption, {advance::kMapGroup}},
    {"GroupBoxFase313", Caption, {advance::kPhaseGroup}},
    {"GroupBoxTrimmer313", Caption, {advance::kTrimmerGroup}},
    // The information page.
    {"StaticTextInternet", Caption, {advance::kWebSiteLink}},
    {"LabelUpgradeLink", Caption, {advance::kUpdatesLink}},
};

}  // namespace

std::span<const CaptionRow> pageCaptions() {
    return kRows;
}

}  // namespace app::pages
