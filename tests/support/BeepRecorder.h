/*
 * Takes the place of the program's beeper and stores the kind of each beep for tests to read back.
 */
#pragma once

#include <vector>

#include "platform/system/Beep.h"

namespace testing_support {

// Records every beep, in order; installs itself while it lives.
class BeepRecorder final : public platform::Beeper {
public:
    BeepRecorder();
    ~BeepRecorder() override;
    BeepRecorder(const BeepRecorder&) = delete;
    BeepRecorder& operator=(const BeepRecorder&) = delete;

    void beep(platform::BeepKind kind) override { beeps_.push_back(kind); }
    const std::vector<platform::BeepKind>& beeps() const { return beeps_; }
    void clear() { beeps_.clear(); }

private:
    std::vector<platform::BeepKind> beeps_;
    // Not owned. It is put back on destruction, so recorders must end in reverse order of
    // creation.
    platform::Beeper* previous_;
};

}  // namespace testing_support
