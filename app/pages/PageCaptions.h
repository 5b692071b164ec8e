#pragma once

#include <span>

#include "app/captions/CaptionTable.h"

namespace app::pages {

// The pages' texts that the window's caption table leaves out, in the same row form: sub-page
// tabs, group titles, the captions of the pages' own controls.
std::span<const CaptionRow> pageCaptions();

}  // namespace app::pages
