#pragma once

#include <benchmark/benchmark.h>

#include <optional>

#include "app/startup/Startup.h"
#include "tests/support/TempDataFolder.h"

namespace bench {

// The program as start-up builds it on a copy of the demo data folder in `data`, its main
// window shown (offscreen) and connected to the simulated demo module. Nothing, after marking
// `state` skipped with the reason, when the folder does not copy or the module does not answer.
// A `scenario` of the folder's Scenarios/ replaces the demo module, as run.sh --scenario does.
std::optional<app::StartedProgram> startConnectedDemoProgram(
    benchmark::State& state, const testing_support::TempDataFolder& data,
    const char* scenario = nullptr);

}  // namespace bench
