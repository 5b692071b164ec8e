#include "runtime/protozul/scenario/DefaultScenario.h"

#include <variant>

#include "runtime/protozul/scenario/DefaultScenarioText.h"
#include "runtime/protozul/scenario/Scenario.h"

namespace protozul {

std::string_view defaultScenarioText() {
    return kDefaultScenarioText;
}

Profile defaultProfile() {
    // The text is built in and tested, so it always parses.
    return std::get<Profile>(parseScenario(kDefaultScenarioText));
}

}  // namespace protozul
