#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/protozul/scenario/Scenario.h"

namespace {

// Every scenario the demo folder ships must parse: run.sh copies one over the default without
// looking inside, and a malformed one would leave the user with a module that never answers.
TEST(ShippedScenarios, EveryFileParses) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELMOR_SCENARIO_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto result = protozul::parseScenario(text.str());
        if (const auto* error = std::get_if<protozul::ScenarioError>(&result))
            ADD_FAILURE() << entry.path().filename() << " at " << error->offset << ": "
                          << error->reason;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
