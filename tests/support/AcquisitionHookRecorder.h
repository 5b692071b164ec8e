#pragma once

#include <functional>

#include "device/modules/serial/AcquisitionHook.h"

namespace testing_support {

// Stands in for the acquisition recorder: counts the poll steps and runs `onStep` in each.
class AcquisitionHookRecorder final : public device::AcquisitionHook {
public:
    void StatusPolled() override {
        ++steps;
        if (onStep)
            onStep();
    }

    int steps = 0;
    std::function<void()> onStep;
};

}  // namespace testing_support
