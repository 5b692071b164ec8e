#pragma once

#include <cstddef>

namespace testing_support {

// Exit code of a process whose heap went past its ceiling.
inline constexpr int kHeapCeilingExit = 86;

// For a child process that must show how little memory some work takes: from now on the heap may
// hold at most `bytes`. Without AddressSanitizer RLIMIT_DATA makes the allocation that would pass
// the ceiling fail. AddressSanitizer maps terabytes of shadow memory, which every resource limit
// counts, so under it each allocation is counted through the sanitizer's allocator hooks and the
// one that passes the ceiling ends the process with kHeapCeilingExit. Never lifted: call it in a
// child process only.
void limitHeap(std::size_t bytes);

}  // namespace testing_support
