#pragma once

#include "tests/support/TempDataFolder.h"

namespace bench {

// Copies the demo data folder the build lays out into `data`; false when there is nothing to
// copy or a file does not copy.
bool copyDemoData(const testing_support::TempDataFolder& data);

}  // namespace bench
