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
    explicit AcquisitionModelBuilder(AcquisitionModel& model) : model_(model) {}
    void beginSample(std::uint32_t timeMs) {
        model_.times_.push_back(timeMs);
        model_.offsets_.push_back(model_.entries_.size());
    }
    void addEntry(AcquisitionEntry entry) {
        model_.entries_.push_back(entry);
        model_.offsets_.back() = model_.entries_.size();
    }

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

bool named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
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

// A decimal integer of type T, blanks around it allowed, nothing else.
template <class T>
std::optional<T> decimal(const char* text) {
    const char* begin = text;
    while (isBlank(*begin))
        ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && isBlank(end[-1]))
        --end;
    T value{};
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

AcquisitionReadResult failure(AcquisitionReadError error, std::string reason) {
    AcquisitionReadResult result;
    result.error = error;
    result.reason = std::move(reason);
    return result;
}

void readConfig(const pugi::xml_node& root, AcquisitionConfigTexts& config) {
    const pugi::xml_node node = root.child(kConfigName);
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

std::optional<AcquisitionReadResult> readSeries(const pugi::xml_node& root,
                                                AcquisitionModel& model) {
    const pugi::xml_node series = root.child(kSeriesName);
    if (!series)
        return failure(AcquisitionReadError::NoSeries, "the document has no Series element");
    for (pugi::xml_node child = series.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::int32_t channel = channelOf(child.name());
        if (channel < 0) {
            return failure(AcquisitionReadError::BadSeriesName,
                           "\"" + std::string(child.name()) + "\" in Series is not a channel");
        }
        model.series.push_back({child.name(), channel});
    }
    return std::nullopt;
}

std::optional<AcquisitionReadResult> readSample(const pugi::xml_node& time, std::size_t index,
                                                AcquisitionModelBuilder& builder) {
    const auto timeMs = decimal<std::uint32_t>(time.attribute(kTimeValueAttribute).value());
    if (!time.attribute(kTimeValueAttribute) || !timeMs) {
        return failure(
            AcquisitionReadError::BadTimeValue,
            "time element " + std::to_string(index + 1) + " has no value from 0 to 4294967295");
    }
    builder.beginSample(*timeMs);
    for (pugi::xml_node child = time.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (named(child, kMarkerName)) {
            builder.addEntry({AcquisitionEntry::kMarker, kMarkerValue});
            continue;
        }
        const std::int32_t channel = channelOf(child.name());
        if (channel < 0)
            continue;
        const auto value = decimal<std::int32_t>(child.child_value());
        if (!value) {
            return failure(AcquisitionReadError::BadChannelValue,
                           "time element " + std::to_string(index + 1) + ": " + child.name() +
                               " holds \"" + child.child_value() + "\", not a 32-bit integer");
        }
        builder.addEntry({channel, *value});
    }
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
    const pugi::xml_node root = document.document_element();
    readConfig(root, result.model.config);
    if (auto error = readSeries(root, result.model))
        return std::move(*error);
    AcquisitionModelBuilder builder(result.model);
    std::size_t index = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !named(child, kTimeName))
            continue;
        if (auto error = readSample(child, index++, builder))
            return std::move(*error);
    }
    return result;
}

}  // namespace

unsigned int AcquisitionParseOptions() {
    return pugi::parse_default;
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
