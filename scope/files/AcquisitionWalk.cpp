#include "scope/files/AcquisitionWalk.h"

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "scope/files/AcquisitionFormat.h"

namespace scope {

// Fills the model's flat storage; only the reader writes a model.
class AcquisitionModelBuilder {
public:
    // Reserves from the smallest text each piece can take, so the vectors are never copied
    // while growing: pages that stay unused are never touched.
    static void reserve(AcquisitionModel& model, std::size_t bytes) {
        constexpr std::size_t kSmallestEntry = sizeof "<P000>0</P000>" - 1;
        constexpr std::size_t kSmallestTime = sizeof "<time value=\"0\"/>" - 1;
        model.entries_.reserve(bytes / kSmallestEntry);
        model.times_.reserve(bytes / kSmallestTime);
        model.offsets_.reserve(bytes / kSmallestTime + 1);
    }
    static void beginSample(AcquisitionModel& model, std::uint32_t timeMs) {
        model.times_.push_back(timeMs);
    }
    static void addEntry(AcquisitionModel& model, AcquisitionEntry entry) {
        model.entries_.push_back(entry);
    }
    static void endSample(AcquisitionModel& model) {
        model.offsets_.push_back(std::uint32_t(model.entries_.size()));
    }
};

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A name that is not "P" and three digits: only the alias of channel 11 is a channel.
std::int32_t otherChannelOf(const char* name) {
    return std::strcmp(name, kChannel11Alias) == 0 ? 11 : -1;
}

// "P" and three digits is a channel; "PM011" is channel 11. -1 for any other name. Nearly every
// name of a file passes the first test, so the rest is kept out of the way.
inline std::int32_t channelOf(const char* name) {
    if (name[0] == 'P' && isDigit(name[1]) && isDigit(name[2]) && isDigit(name[3]) &&
        name[4] == '\0') {
        return (name[1] - '0') * 100 + (name[2] - '0') * 10 + (name[3] - '0');
    }
    return name[0] == 'P' ? otherChannelOf(name) : -1;
}

// A decimal integer of type T, blanks around it allowed, nothing else; the text ends at its
// terminating zero. Worked out in one pass: a two-hour file holds most of a million of them,
// and the general conversion of the standard library costs more than all the rest of a
// sample's reading.
template <class T>
std::optional<T> decimal(const char* text) {
    while (isBlank(*text))
        ++text;
    const bool negative = *text == '-';
    if (negative && !std::is_signed_v<T>)
        return std::nullopt;
    if (negative)
        ++text;
    if (!isDigit(*text))
        return std::nullopt;
    while (*text == '0')
        ++text;
    // Ten significant digits hold every 32-bit value; stopping there keeps 64 bits from
    // overflowing.
    std::int64_t magnitude = 0;
    for (int digits = 1; isDigit(*text); ++text, ++digits) {
        if (digits > 10)
            return std::nullopt;
        magnitude = magnitude * 10 + (*text - '0');
    }
    while (isBlank(*text))
        ++text;
    if (*text != '\0')
        return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return std::nullopt;
    return T(value);
}

bool isMarkerName(const char* name) {
    return name[0] == 'M' && std::strcmp(name, kMarkerName) == 0;
}

// The names the walk looks for among the document element's children, checked without a call.
bool isTimeName(const char* name) {
    return name[0] == 't' && name[1] == 'i' && name[2] == 'm' && name[3] == 'e' && name[4] == '\0';
}

void readConfig(const pugi::xml_node& node, AcquisitionConfigTexts& config) {
    const auto text = [&](const char* name) -> std::optional<std::string> {
        const pugi::xml_node child = node.child(name);
        if (!child)
            return std::nullopt;
        return std::string(child.child_value());
    };
    config.C001 = text(kDeviceTypeName);
    config.C007 = text(kProgramVersionName);
    config.C008 = text(kFirmwareVersionName);
    config.C009 = text(kVehicleTypeName);
    config.C010 = text(kConfigurationName);
}

std::optional<AcquisitionReadResult> readSeries(const pugi::xml_node& series,
                                                AcquisitionModel& model) {
    for (pugi::xml_node child = series.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::int32_t channel = channelOf(child.name());
        if (channel < 0) {
            std::string reason = std::string(child.name()).insert(0, 1, '"');
            reason += "\" in Series is not a channel";
            return AcquisitionFailure(AcquisitionReadError::BadSeriesName, std::move(reason));
        }
        model.series.push_back({child.name(), channel});
    }
    return std::nullopt;
}

// The time's "value", looked for where the writer puts it before it is searched for by name.
pugi::xml_attribute timeValueOf(const pugi::xml_node& time) {
    const pugi::xml_attribute first = time.first_attribute();
    const char* name = first.name();
    if (name[0] == 'v' && std::strcmp(name, kTimeValueAttribute) == 0)
        return first;
    return time.attribute(kTimeValueAttribute);
}

std::optional<AcquisitionReadResult> readSample(const pugi::xml_node& time, std::size_t index,
                                                AcquisitionModel& model) {
    const pugi::xml_attribute attribute = timeValueOf(time);
    const auto timeMs = decimal<std::uint32_t>(attribute.value());
    if (!attribute || !timeMs) {
        return AcquisitionFailure(
            AcquisitionReadError::BadTimeValue,
            "time element " + std::to_string(index + 1) + " has no value from 0 to 4294967295");
    }
    AcquisitionModelBuilder::beginSample(model, *timeMs);
    // Text nodes have an empty name, which names neither a channel nor the marker.
    for (pugi::xml_node child = time.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        const std::int32_t channel = channelOf(name);
        if (channel < 0) {
            if (isMarkerName(name))
                AcquisitionModelBuilder::addEntry(model, {AcquisitionEntry::kMarker, kMarkerValue});
            continue;
        }
        const auto value = decimal<std::int32_t>(child.child_value());
        if (!value) {
            return AcquisitionFailure(AcquisitionReadError::BadChannelValue,
                                      "time element " + std::to_string(index + 1) + ": " + name +
                                          " holds \"" + child.child_value() +
                                          "\", not a 32-bit integer");
        }
        AcquisitionModelBuilder::addEntry(model, {channel, *value});
    }
    AcquisitionModelBuilder::endSample(model);
    return std::nullopt;
}

}  // namespace

AcquisitionReadResult AcquisitionFailure(AcquisitionReadError error, std::string reason) {
    AcquisitionReadResult result;
    result.error = error;
    result.reason = std::move(reason);
    return result;
}

AcquisitionWalk::AcquisitionWalk(AcquisitionModel& model, std::size_t bytes) : model_(model) {
    AcquisitionModelBuilder::reserve(model_, bytes);
}

std::optional<AcquisitionReadResult> AcquisitionWalk::visit(const pugi::xml_node& child) {
    const char* name = child.name();
    if (isTimeName(name))
        return readSample(child, samples_++, model_);
    if (!configSeen_ && std::strcmp(name, kConfigName) == 0) {
        configSeen_ = true;
        readConfig(child, model_.config);
    } else if (!seriesSeen_ && std::strcmp(name, kSeriesName) == 0) {
        seriesSeen_ = true;
        seriesFault_ = readSeries(child, model_);
    }
    return std::nullopt;
}

std::optional<AcquisitionReadResult> AcquisitionWalk::finish() {
    if (!seriesSeen_)
        return AcquisitionFailure(AcquisitionReadError::NoSeries,
                                  "the document has no Series element");
    return std::move(seriesFault_);
}

}  // namespace scope
