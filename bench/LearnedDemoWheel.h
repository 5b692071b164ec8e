#pragma once

namespace app {
class TFormMain;
}
class TSerialDataModule;
namespace testing_support {
class FakeClock;
}

namespace bench {

// Shows the 313 page's oscilloscope sub-page and runs the demo module's learning of its tooth
// wheel to its end, one status poll at a time on the fake clock; false when no wave is drawn.
// The request is written directly: the start button's early store would ask about a running
// engine in a box.
bool learnDemoWheel(app::TFormMain& window, TSerialDataModule& serial,
                    testing_support::FakeClock& clock);

}  // namespace bench
