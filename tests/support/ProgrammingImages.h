#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/link/protocol/FirmwareImage.h"
#include "tools/fwimage/FirmwareImageMaker.h"

namespace testing_support {

// The block that crosses the protocol interface: a 4-byte little-endian length, then the text.
inline std::vector<std::uint8_t> imageBlock(const std::string& text) {
    std::vector<std::uint8_t> block;
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(std::uint8_t(text.size() >> shift));
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

struct ImageFields {
    std::uint8_t type;
    std::uint8_t subType = 0;
    std::uint8_t version = 1;
    std::uint8_t subVersion = 0;
    std::uint8_t personalisation = 0;
    std::uint8_t minimumHigh = 1;
    std::uint8_t minimumLow = 0;
};

// The text of an image for these fields, for any customer, of `dataRecords` records of 16 bytes.
inline std::string imageText(const ImageFields& f, std::size_t dataRecords = 4,
                             fwimage::Defect defect = fwimage::Defect::None) {
    fwimage::ImageSpec spec;
    spec.fields = {0,         f.version,     f.subVersion, firmware::kAnyCustomer, f.type,
                   f.subType, f.minimumHigh, f.minimumLow, f.personalisation};
    spec.payloadSize = dataRecords * 16;
    spec.defect = defect;
    return fwimage::imageText(spec);
}

// A boot loader's image, of the loader kind that the identity then reports.
inline std::string loaderText(std::uint8_t kind) {
    return imageText({.type = firmware::kLoaderDeviceType, .subType = kind});
}

}  // namespace testing_support
