#pragma once

#include <QString>
#include <cstdint>

#include "scope/files/AcquisitionChannels.h"

namespace scope {

// What a recording needs of the connected module besides its live values: whether the link is
// open, and the identity that the acquisition's "Config" records. The central data module
// provides it in the program; tests script it.
class RecordedModule : public AcquisitionSource {
public:
    struct Identity {
        std::int32_t FirmwareVersion = -1;  // -1 when the module answered from its boot loader
        std::int32_t DeviceType = 0;
        QString ConfigurationName;
    };

    virtual bool IsLinkOpen() = 0;
    virtual Identity ModuleIdentity() = 0;
};

}  // namespace scope
