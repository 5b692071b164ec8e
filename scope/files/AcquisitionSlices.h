#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "scope/files/AcquisitionReader.h"

// The reader's two ways through a text. The reader takes the sliced one when it can and the
// whole one otherwise; the tests and the benchmark reach both to hold them to the same
// results and to compare their costs.
namespace scope {

// A slice's tree stays in the processor's cache while it is walked; the tree of a two-hour
// file does not.
inline constexpr std::size_t kAcquisitionSliceBytes = 64 * 1024;
// The text is taken a piece at a time, so that a file never lies in memory whole: a two-hour
// file would take as much fresh memory again as its model, and each page of it costs a fault.
inline constexpr std::size_t kAcquisitionPieceBytes = 256 * 1024;

// The text of an acquisition, handed out a piece at a time.
class AcquisitionText {
public:
    virtual ~AcquisitionText() = default;
    // Up to `most` bytes; 0 at the end of the text, and when it cannot be read further.
    virtual std::size_t read(char* into, std::size_t most) = 0;
};

// Parses the whole buffer at once. Failures come back as errors, except running out of memory.
AcquisitionReadResult ReadWholeAcquisition(std::span<const char> bytes);

// Parses the samples a slice of about `sliceBytes` at a time, after checking that the cuts
// fall between children of the document element; `textBytes` is the size the text is expected
// to have. Nothing when the text cannot be read this way with certainty, or holds any fault:
// the whole read then decides, with its own reasons.
std::optional<AcquisitionReadResult> ReadAcquisitionInSlices(
    AcquisitionText& text, std::size_t textBytes, std::size_t sliceBytes,
    std::size_t pieceBytes = kAcquisitionPieceBytes);
std::optional<AcquisitionReadResult> ReadAcquisitionInSlices(
    std::span<const char> bytes, std::size_t sliceBytes,
    std::size_t pieceBytes = kAcquisitionPieceBytes);

}  // namespace scope
