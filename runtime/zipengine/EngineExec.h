#pragma once

#include <cstdint>

#include "runtime/zipengine/archive/ArchiveSource.h"
#include "zip/engine/ZipEngineAbi.h"

// The body of the exec entry: checks the command block and runs what it asks. Never throws.
namespace zipengine {

std::int32_t execute(zip::engine::abi::CommandBlock* block) noexcept;
// An extraction, test or add run on an archive in memory (fuzzing); the block is checked alike.
std::int32_t executeOn(zip::engine::abi::CommandBlock* block, const ArchiveSource& source) noexcept;

}  // namespace zipengine
