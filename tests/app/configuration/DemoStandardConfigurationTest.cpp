#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/app/ShippedScenario.h"
#include "tests/app/WindowOnModule.h"

namespace {

struct DemoModule {
    const char* scenario;
    // The advance map and its breakpoints, as the module names them.
    std::vector<const char*> entries;

    friend void PrintTo(const DemoModule& m, std::ostream* os) { *os << m.scenario; }
};

protozul::Profile scenarioProfile(const char* name) {
    return std::string(name) == "default" ? protozul::defaultProfile() : shippedScenario(name);
}

class DemoStandardConfiguration : public ::testing::TestWithParam<DemoModule> {};

// The demo standard configuration carries each demo advance processor's map and breakpoints as
// its scenario module holds them: loading it, as File → Load or a catalogue entry does, leaves
// them as they were instead of writing zeros over them.
TEST_P(DemoStandardConfiguration, LoadingItKeepsTheModulesMapAndBreakpoints) {
    const DemoModule& m = GetParam();
    WindowOnModule on(scenarioProfile(m.scenario));
    on.window().ActionConnectExecute(nullptr);
    WindowOnModule::deliver();
    ASSERT_TRUE(on.serial().Identity.DeviceOnline);
    std::vector<std::vector<std::int32_t>> before;
    for (const char* entry : m.entries) {
        const auto values = on.module().entryValues(entry);
        ASSERT_TRUE(values) << entry;
        EXPECT_TRUE(std::any_of(values->begin(), values->end(), [](std::int32_t v) { return v; }))
            << entry;
        before.push_back(*values);
    }
    ASSERT_TRUE(on.serial().LoadConfiguration(
        nullptr, QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/Standard.tap"), false));
    WindowOnModule::deliver();
    for (std::size_t i = 0; i < m.entries.size(); ++i)
        EXPECT_EQ(on.module().entryValues(m.entries[i]), before[i]) << m.entries[i];
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, DemoStandardConfiguration,
    ::testing::Values(
        DemoModule{"default", {"MappaAnticipi", "RifGiri", "RiferimentiTPS313"}},
        DemoModule{"Tap312-34", {"MatriceAnticipi", "RiferimentiGiri", "RiferimentiTps"}},
        DemoModule{"Tap307-40", {"MATRICE_ANTICIPI", "RIFERIMENTI_GIRI", "RIFERIMENTI_TPS"}},
        DemoModule{"Tap308-21", {"MATRICE_ANTICIPI", "RIFERIMENTI_GIRI", "RIFERIMENTI_TPS"}}),
    [](const auto& info) {
        std::string name = info.param.scenario;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
