#include "runtime/protozul/DefaultScenario.h"

#include <variant>

#include "runtime/protozul/DefaultScenarioText.h"
#include "runtime/protozul/Scenario.h"

namespace protozul {

std::string_view defaultScenarioText() {
    return kDefaultScenarioText;
}

Profile defaultProfile() {
    // The text is built in and tested, so it always parses.
    return std::get<Profile>(parseScenario(kDefaultScenarioText));
}

}  // namespace protozul
