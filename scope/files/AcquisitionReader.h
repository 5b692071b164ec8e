#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scope {

// One child of a "time" element: a channel's value, or the marker. The marker has a channel
// of its own that no channel name gives, since "P013" is a channel like any other.
struct AcquisitionEntry {
    static constexpr std::int32_t kMarker = -1;

    std::int32_t channel;
    std::int32_t value;

    bool isMarker() const { return channel == kMarker; }
    bool operator==(const AcquisitionEntry&) const = default;
};

struct AcquisitionSeriesEntry {
    std::string name;
    std::int32_t channel;

    bool operator==(const AcquisitionSeriesEntry&) const = default;
};

// The "Config" texts; a missing element stays empty-handed, an empty one holds "".
struct AcquisitionConfigTexts {
    std::optional<std::string> C001;
    std::optional<std::string> C007;
    std::optional<std::string> C008;
    std::optional<std::string> C009;
    std::optional<std::string> C010;

    bool operator==(const AcquisitionConfigTexts&) const = default;
};

// An acquisition as read from a file: the samples keep only what the file holds (changes and
// closers), so a user of them holds each channel at its last value.
class AcquisitionModel {
public:
    AcquisitionConfigTexts config;
    // The children of "Series", in document order.
    std::vector<AcquisitionSeriesEntry> series;

    std::size_t sampleCount() const { return times_.size(); }
    std::uint32_t timeOf(std::size_t sample) const { return times_[sample]; }
    // The children of a sample that the reader knows, in document order.
    std::span<const AcquisitionEntry> entriesOf(std::size_t sample) const {
        return std::span(entries_).subspan(offsets_[sample],
                                           offsets_[sample + 1] - offsets_[sample]);
    }

private:
    friend class AcquisitionModelBuilder;
    friend bool operator==(const AcquisitionModel&, const AcquisitionModel&) = default;

    std::vector<std::uint32_t> times_;
    // offsets_[i] is where sample i starts; one more entry than samples.
    std::vector<std::uint32_t> offsets_{0};
    std::vector<AcquisitionEntry> entries_;
};

enum class AcquisitionReadError {
    None,
    Unreadable,       // the file cannot be opened, or memory ran out
    NotWellFormed,    // not XML; the reason gives the parser's text and offset
    NoSeries,         // the document element has no "Series" child
    BadSeriesName,    // a "Series" child that does not name a channel
    BadTimeValue,     // a "time" whose "value" is missing or not in 0..4294967295
    BadChannelValue,  // a channel whose text is not a 32-bit decimal integer
};

struct AcquisitionReadResult {
    AcquisitionReadError error = AcquisitionReadError::None;
    std::string reason;  // empty on success
    AcquisitionModel model;

    explicit operator bool() const { return error == AcquisitionReadError::None; }
};

// Two hours of samples of every channel stay far below this; a file must be a regular file of at
// most this size.
inline constexpr qint64 kMaxAcquisitionFileSize = 256 * 1024 * 1024;

// Reads an acquisition from memory or from a file. Never throws: every failure is an error
// with its reason, and the model is then meaningless.
AcquisitionReadResult ReadAcquisition(std::span<const char> bytes) noexcept;
AcquisitionReadResult ReadAcquisitionFile(const QString& path) noexcept;

// The options the reader parses with, for anything that must parse exactly as it does.
unsigned int AcquisitionParseOptions();

}  // namespace scope
