#pragma once

#include <string_view>

#include "runtime/protozul/Profile.h"

namespace protozul {

// The scenario served when the data folder holds no scenario file, and the file that the demo
// data folder holds: a lively type-60 module of sub-type 1 that answers only at baud index 5 on
// the third of four ports, so that the program's speed fall-back is seen on every connection.
std::string_view defaultScenarioText();
Profile defaultProfile();

}  // namespace protozul
