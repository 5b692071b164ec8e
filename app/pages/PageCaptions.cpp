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
    {"MappaAnticipi313", GridDialog, {21, 16, 17, 22, 23, 24, 25}},
    {"MappaAnticipi313", ColumnReferenceDialog, {15, 16, 17, 18, 19, 20}},
    {"MappaAnticipi313", RowReferenceDialog, {advance::kEditTpsBreakpoints, 16, 17, 18, 19, 20}},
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
