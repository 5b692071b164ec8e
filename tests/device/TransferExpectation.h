#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "runtime/protozul/CallLog.h"

// One transfer a test expects the module to see.
struct ExpectedCall {
    protozul::Operation operation = protozul::Operation::ReadSingle;
    std::uint32_t cmd = 0;
    std::vector<std::int32_t> indices;
    std::vector<std::int32_t> values;
};

void PrintTo(const ExpectedCall& call, std::ostream* os);

// Compares the calls in order: operation, command word, indices or address and values, and the
// paged form with its page byte, which transfers by address never take. Every call must come
// while the connection's lock is held.
void ExpectCalls(const std::vector<protozul::Call>& calls,
                 const std::vector<ExpectedCall>& expected, bool paged, std::uint8_t page);
