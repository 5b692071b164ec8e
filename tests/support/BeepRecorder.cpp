/*
 * Puts the recorder in the beeper seam and restores the previous beeper on destruction.
 */
#include "tests/support/BeepRecorder.h"

namespace testing_support {

BeepRecorder::BeepRecorder() : previous_(platform::Seam<platform::Beeper>::install(this)) {}

BeepRecorder::~BeepRecorder() {
    platform::Seam<platform::Beeper>::install(previous_);
}

}  // namespace testing_support
