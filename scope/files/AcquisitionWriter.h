#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "platform/files/AtomicFile.h"
#include "scope/files/AcquisitionChannels.h"
#include "scope/files/AcquisitionFormat.h"

namespace scope {

// What the "Config" element records about the program and the module.
struct AcquisitionConfig {
    std::string programVersion;     // C007
    std::int32_t firmwareVersion;   // C008; -1 when the module answered from its boot loader
    std::int32_t deviceType;        // C001
    std::string configurationName;  // C010, UTF-8, may be empty; control characters go as '?'
};

// Builds an acquisition document sample by sample. Only changes are written: a channel that
// takes a new value also gets its old value in the previous sample (a "closer"), so that a
// reader joining the points draws a step, not a ramp.
class AcquisitionWriter {
public:
    using NameList = std::set<std::string>;

    AcquisitionWriter();

    // A new document with its root and "Config"; the previous document lives on only where
    // someone else still holds it.
    void Start(const std::string& dateTime, const AcquisitionConfig& config);
    // One "time" element at `timeMs` with the channels that changed, then the marker.
    void WriteSample(std::int64_t timeMs, const ChannelValues& values, bool marker);
    // The closing "time" element with the last value of every channel that has one, then
    // "Series" listing those channels. Nothing without a document.
    void CloseAcquisition(std::int64_t timeMs);
    void ResetLastValues();
    // Channel indices 0..12 are written when they change; 13 and above write the marker.
    void WriteChannelIfChanged(int index, std::int32_t value, pugi::xml_node element);
    // Adds `name` with `text` to `parent` unless the text means "no value"; the name goes into
    // `names` only when the node was added.
    static void AddValueNode(const char* name, const char* text, NameList* names,
                             pugi::xml_node parent);

    const std::shared_ptr<pugi::xml_document>& document() const { return AcquisitionDocument; }
    std::int32_t lastChannelValue(int index) const;

private:
    std::shared_ptr<pugi::xml_document> AcquisitionDocument;
    pugi::xml_node AcquisitionRoot;
    pugi::xml_node PreviousTimeNode;
    std::array<std::int32_t, kLastTrackedIndex + 1> LastChannelValues;
};

// The saved form: UTF-8 with its declaration, one tab per level, LF line ends.
std::string AcquisitionText(const pugi::xml_document& document);

// Writes the document beside `path` and renames it over `path`; on failure the previous file
// is untouched and the result says why.
platform::FileWriteResult SaveAcquisition(const pugi::xml_document& document, const QString& path);

}  // namespace scope
