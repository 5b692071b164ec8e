#pragma once

// The acquisition recorder's share of each status poll: called inside the connection's lock,
// after the packet was decoded, whether or not the read succeeded.
class AcquisitionHook {
public:
    virtual ~AcquisitionHook() = default;
    virtual void pollStep() = 0;
};
