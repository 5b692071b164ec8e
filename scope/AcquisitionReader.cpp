#include "scope/AcquisitionReader.h"

#include <QFile>
#include <charconv>
#include <cstring>
#include <new>
#include <pugixml.hpp>

#include "scope/AcquisitionFormat.h"

namespace scope {

// Fills the model's flat storage; only the reader writes a model.
class AcquisitionModelBuilder {
public:
    // Reserves from the smallest text each piece can take, so the vectors are never copied
    // while growing: pages that stay unused are never touched.
    AcquisitionModelBuilder(AcquisitionModel& model, std::size_t bytes) : model_(model) {
        constexpr std::size_t kSmallestEntry = sizeof "<P000>0</P000>" - 1;
        constexpr std::size_t kSmallestTime = sizeof "<time value=\"0\"/>" - 1;
        model_.entries_.reserve(bytes / kSmallestEntry);
        model_.times_.reserve(bytes / kSmallestTime);
        model_.offsets_.reserve(bytes / kSmallestTime + 1);
    }
    void beginSample(std::uint32_t timeMs) { model_.times_.push_back(timeMs); }
    void addEntry(AcquisitionEntry entry) { model_.entries_.push_back(entry); }
    void endSample() { model_.offsets_.push_back(std::uint32_t(model_.entries_.size())); }

private:
    AcquisitionModel& model_;
};

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "P" and three digits is a channel; "PM011" is channel 11. -1 for any other name.
std::int32_t channelOf(const char* name) {
    if (name[0] == 'P' && isDigit(name[1]) && isDigit(name[2]) && isDigit(name[3]) &&
        name[4] == '\0') {
        return (name[1] - '0') * 100 + (name[2] - '0') * 10 + (name[3] - '0');
    }
    if (std::strcmp(name, kChannel11Alias) == 0)
        return 11;
    return -1;
}

// A decimal integer of type T, blanks around it allowed, nothing else. The text ends at its
// terminating zero, which the scan finds on its way.
template <class T>
std::optional<T> decimal(const char* text) {
    const char* begin = text;
    while (isBlank(*begin))
        ++begin;
    const char* end = begin;
    if (*end == '-')
        ++end;
    while (isDigit(*end))
        ++end;
    const char* rest = end;
    while (isBlank(*rest))
        ++rest;
    T value{};
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (*rest != '\0' || begin == end || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

bool isMarkerName(const char* name) {
    return name[0] == 'M' && std::strcmp(name, kMarkerName) == 0;
}

AcquisitionReadResult failure(AcquisitionReadError error, std::string reason) {
    AcquisitionReadResult result;
    result.error = error;
    result.reason = std::move(reason);
    return result;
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
    if (!series)
        return failure(AcquisitionReadError::NoSeries, "the document has no Series element");
    for (pugi::xml_node child = series.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::int32_t channel = channelOf(child.name());
        if (channel < 0) {
            std::string reason = std::string(child.name()).insert(0, 1, '"');
            reason += "\" in Series is not a channel";
            return failure(AcquisitionReadError::BadSeriesName, std::move(reason));
        }
        model.series.push_back({child.name(), channel});
    }
    return std::nullopt;
}

std::optional<AcquisitionReadResult> readSample(const pugi::xml_node& time, std::size_t index,
                                                AcquisitionModelBuilder& builder) {
    const pugi::xml_attribute attribute = time.attribute(kTimeValueAttribute);
    const auto timeMs = decimal<std::uint32_t>(attribute.value());
    if (!attribute || !timeMs) {
        return failure(
            AcquisitionReadError::BadTimeValue,
            "time element " + std::to_string(index + 1) + " has no value from 0 to 4294967295");
    }
    builder.beginSample(*timeMs);
    // Text nodes have an empty name, which names neither a channel nor the marker.
    for (pugi::xml_node child = time.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (isMarkerName(name)) {
            builder.addEntry({AcquisitionEntry::kMarker, kMarkerValue});
            continue;
        }
        const std::int32_t channel = channelOf(name);
        if (channel < 0)
            continue;
        const auto value = decimal<std::int32_t>(child.child_value());
        if (!value) {
            return failure(AcquisitionReadError::BadChannelValue,
                           "time element " + std::to_string(index + 1) + ": " + name + " holds \"" +
                               child.child_value() + "\", not a 32-bit integer");
        }
        builder.addEntry({channel, *value});
    }
    builder.endSample();
    return std::nullopt;
}

AcquisitionReadResult read(std::span<const char> bytes) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.data(), bytes.size(), AcquisitionParseOptions(), pugi::encoding_auto);
    if (!parsed) {
        return failure(AcquisitionReadError::NotWellFormed,
                       std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                           std::to_string(parsed.offset));
    }
    AcquisitionReadResult result;
    AcquisitionModelBuilder builder(result.model, bytes.size());
    // One pass over the document element's children: a long recording has tens of thousands
    // of them, and a second search for "Config" or "Series" would miss the cache on each.
    pugi::xml_node config;
    pugi::xml_node series;
    std::size_t index = 0;
    for (pugi::xml_node child = document.document_element().first_child(); child;
         child = child.next_sibling()) {
        const char* name = child.name();
        if (std::strcmp(name, kTimeName) == 0) {
            if (auto error = readSample(child, index++, builder))
                return std::move(*error);
        } else if (!config && std::strcmp(name, kConfigName) == 0) {
            config = child;
        } else if (!series && std::strcmp(name, kSeriesName) == 0) {
            series = child;
        }
    }
    readConfig(config, result.model.config);
    if (auto error = readSeries(series, result.model))
        return std::move(*error);
    return result;
}

}  // namespace

unsigned int AcquisitionParseOptions() {
    // Element texts are kept inside their element instead of in a child node of their own:
    // half the nodes to build and to walk.
    return pugi::parse_default | pugi::parse_embed_pcdata;
}

AcquisitionReadResult ReadAcquisition(std::span<const char> bytes) noexcept {
    try {
        return read(bytes);
    } catch (const std::bad_alloc&) {
        return failure(AcquisitionReadError::Unreadable, "not enough memory to read it");
    }
}

AcquisitionReadResult ReadAcquisitionFile(const QString& path) noexcept {
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return failure(
                AcquisitionReadError::Unreadable,
                "cannot open \"" + path.toStdString() + "\": " + file.errorString().toStdString());
        }
        const QByteArray bytes = file.readAll();
        return read(std::span(bytes.constData(), std::size_t(bytes.size())));
    } catch (const std::bad_alloc&) {
        return failure(AcquisitionReadError::Unreadable, "not enough memory to read it");
    }
}

}  // namespace scope
