#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "scope/files/AcquisitionReader.h"

// The reader's two ways through a buffer. ReadAcquisition takes the sliced one when it can and
// the whole one otherwise; the tests and the benchmark reach both to hold them to the same
// results and to compare their costs.
namespace scope {

// A slice's tree stays in the processor's cache while it is walked; the tree of a two-hour
// file does not.
inline constexpr std::size_t kAcquisitionSliceBytes = 64 * 1024;

// Parses the whole buffer at once. Failures come back as errors, except running out of memory.
AcquisitionReadResult ReadWholeAcquisition(std::span<const char> bytes);

// Parses the samples a slice of about `sliceBytes` at a time, after checking that the cuts
// fall between children of the document element. Nothing when the buffer cannot be read this
// way with certainty, or holds any fault: the whole read then decides, with its own reasons.
std::optional<AcquisitionReadResult> ReadAcquisitionInSlices(std::span<const char> bytes,
                                                             std::size_t sliceBytes);

}  // namespace scope
