#pragma once

#include "device/modules/dictionary/DictionaryEntry.h"

namespace dictionary {

// The module's customer code shown as the user's customer number; every family's customer entry
// converts through it.
inline constexpr TablePoint kCustomerTable[] = {{0, 0},  {1, 1},   {5, 2},
                                                {17, 3}, {254, 4}, {255, 5}};

}  // namespace dictionary
