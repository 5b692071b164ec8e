#pragma once

namespace device {

// The recording step of the status poll. The poll calls it on every tick while the link is
// open, inside the connection lock, after every packet datum has decoded the packet, and
// whether or not the packet read succeeded. Whoever records acquisitions implements it; the
// device layer knows nothing more of recordings.
class AcquisitionHook {
public:
    virtual ~AcquisitionHook() = default;
    virtual void StatusPolled() = 0;
};

}  // namespace device
