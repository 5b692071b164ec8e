/*
 * Builds the XML tree of an acquisition in memory, then turns it into text or a file. Start has to
 * come first, since samples and the closing do nothing while there is no root element. Each sample
 * passes through WriteChannelIfChanged, which compares it with the last values and may reach back
 * into the previous "time" element. The closing reads those same last values to write its own
 * element and "Series".
 */
#include "scope/files/AcquisitionWriter.h"

#include <charconv>
#include <cstring>

namespace scope {

namespace {

// The decimal text of a number, without allocating.
class Decimal {
public:
    // to_chars writes no terminator, so one byte is held back for it; the lowest 64-bit integer,
    // the longest text, takes 20 of the other 23.
    explicit Decimal(std::int64_t value) {
        *std::to_chars(text_, text_ + sizeof text_ - 1, value).ptr = '\0';
    }
    const char* c_str() const { return text_; }

private:
    char text_[24] = {};
};

class StringWriter final : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override {
        out_.append(static_cast<const char*>(data), size);
    }

private:
    std::string& out_;
};

// A name read from a module may hold control characters, which XML 1.0 allows in no form,
// not even as a character reference: a strict reader refuses the whole file.
std::string withoutControlCharacters(std::string text) {
    for (char& ch : text) {
        // Without the cast, a signed char would make the bytes of multi-byte UTF-8 characters
        // negative and turn them into '?' too.
        if (static_cast<unsigned char>(ch) < 0x20)
            ch = '?';
    }
    return text;
}

pugi::xml_node addTime(pugi::xml_node root, std::int64_t timeMs) {
    pugi::xml_node time = root.append_child(kTimeName);
    time.append_attribute(kTimeValueAttribute).set_value(Decimal(timeMs).c_str());
    return time;
}

}  // namespace

AcquisitionWriter::AcquisitionWriter() {
    ResetLastValues();
}

void AcquisitionWriter::ResetLastValues() {
    LastChannelValues.fill(kNoValue);
    PreviousTimeNode = pugi::xml_node();
}

std::int32_t AcquisitionWriter::lastChannelValue(int index) const {
    if (index < 0 || index > kLastTrackedIndex)
        return kNoValue;
    return LastChannelValues[std::size_t(index)];
}

void AcquisitionWriter::Start(const std::string& dateTime, const AcquisitionConfig& config) {
    // Comes before the old document is let go: PreviousTimeNode is a bare handle into it and must
    // not receive a closer from the new one.
    ResetLastValues();
    AcquisitionDocument = std::make_shared<pugi::xml_document>();
    pugi::xml_node declaration = AcquisitionDocument->append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    AcquisitionRoot = AcquisitionDocument->append_child(kRootName);
    AcquisitionRoot.append_attribute(kDateTimeAttribute).set_value(dateTime.c_str());

    pugi::xml_node configNode = AcquisitionRoot.append_child(kConfigName);
    AddValueNode(kProgramVersionName, config.programVersion.c_str(), nullptr, configNode);
    AddValueNode(kFirmwareVersionName, Decimal(config.firmwareVersion).c_str(), nullptr,
                 configNode);
    AddValueNode(kDeviceTypeName, Decimal(config.deviceType).c_str(), nullptr, configNode);
    AddValueNode(kConfigurationName, withoutControlCharacters(config.configurationName).c_str(),
                 nullptr, configNode);
}

void AcquisitionWriter::WriteSample(std::int64_t timeMs, const ChannelValues& values, bool marker) {
    if (!AcquisitionRoot)
        return;
    pugi::xml_node time = addTime(AcquisitionRoot, timeMs);
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel)
        WriteChannelIfChanged(channel, values[std::size_t(channel)], time);
    if (marker)
        WriteChannelIfChanged(kMarkerCode, kMarkerValue, time);
    // Moved on after the channels are done, so that closers written during this sample land in the
    // one before it.
    PreviousTimeNode = time;
}

void AcquisitionWriter::WriteChannelIfChanged(int index, std::int32_t value,
                                              pugi::xml_node element) {
    // The marker is not compared with an earlier value, so consecutive marked samples each carry
    // one.
    if (index >= kMarkerCode) {
        AddValueNode(kMarkerName, Decimal(value).c_str(), nullptr, element);
        return;
    }
    if (index < 0)
        return;
    std::int32_t& last = LastChannelValues[std::size_t(index)];
    if (value == last)
        return;
    const char* name = ChannelName(index);
    // A steady 100 at 0, 10 and 20 ms, then 200 at 30 ms, puts 100 into the element of 20 and 200
    // into that of 30. A previous sample that already recorded the channel needs no closer. `last`
    // must still hold the old value here.
    if (PreviousTimeNode && !PreviousTimeNode.child(name))
        AddValueNode(name, Decimal(last).c_str(), nullptr, PreviousTimeNode);
    AddValueNode(name, Decimal(value).c_str(), nullptr, element);
    last = value;
}

void AcquisitionWriter::AddValueNode(const char* name, const char* text, NameList* names,
                                     pugi::xml_node parent) {
    if (std::strcmp(text, kNoValueText) == 0)
        return;
    pugi::xml_node node = parent.append_child(name);
    // Empty text still leaves an empty element, as for an empty configuration name.
    if (*text != '\0')
        node.text().set(text);
    if (names)
        names->insert(name);
}

void AcquisitionWriter::CloseAcquisition(std::int64_t timeMs) {
    if (!AcquisitionRoot)
        return;
    NameList names;
    pugi::xml_node time = addTime(AcquisitionRoot, timeMs);
    // Written whether or not the value changed, so a trace that stayed level reaches the closing
    // time.
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
        AddValueNode(ChannelName(channel), Decimal(LastChannelValues[std::size_t(channel)]).c_str(),
                     &names, time);
    }
    pugi::xml_node series = AcquisitionRoot.append_child(kSeriesName);
    std::int64_t position = 0;
    // The set iterates in name order, so positions count up from 0 through the sorted names, with
    // no gap for a channel without a value.
    for (const std::string& name : names)
        AddValueNode(name.c_str(), Decimal(position++).c_str(), nullptr, series);
}

std::string AcquisitionText(const pugi::xml_document& document) {
    std::string text;
    StringWriter writer(text);
    // The writer's documents carry their own declaration, with the encoding named.
    document.save(writer, "\t", pugi::format_indent | pugi::format_no_declaration,
                  pugi::encoding_utf8);
    return text;
}

platform::FileWriteResult SaveAcquisition(const pugi::xml_document& document, const QString& path) {
    const std::string text = AcquisitionText(document);
    return platform::writeFileAtomically(path, QByteArrayView(text.data(), qsizetype(text.size())));
}

}  // namespace scope
