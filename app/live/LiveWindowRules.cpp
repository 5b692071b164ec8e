#include "app/live/LiveWindowRules.h"

namespace app {

namespace {

// The vertical arrangement stacks the panels under the gauges, the trimmer's voltage right of
// its dial; the horizontal one puts the panels beside the gauges, the advance panel overlapping
// the throttle panel's top by a few pixels, and the voltage under the dial.
constexpr LiveWindowArrangement kVertical{.gaugeGiriLeft = 31,
                                          .labelRpmLeft = 90,
                                          .labelGiriLeft = 102,
                                          .labelTrimmer = {205, 327},
                                          .gaugeTrimmer = {60, 215},
                                          .panelTps = {0, 360},
                                          .panelAnticipo = {0, 440},
                                          .panelFlags = {16, 503},
                                          .window = {263, 655}};
constexpr LiveWindowArrangement kHorizontal{.gaugeGiriLeft = 3,
                                            .labelRpmLeft = 62,
                                            .labelGiriLeft = 75,
                                            .labelTrimmer = {74, 360},
                                            .gaugeTrimmer = {30, 215},
                                            .panelTps = {177, 273},
                                            .panelAnticipo = {177, 215},
                                            .panelFlags = {204, 36},
                                            .window = {443, 390}};

// The lamps in order, each with the flag bit that lights it.
constexpr std::array<int, kLampCount> kLampBits{2, 3, 4, 1};

}  // namespace

const LiveWindowArrangement& liveWindowArrangement(bool vertical) {
    return vertical ? kVertical : kHorizontal;
}

QPoint placeOnScreen(QPoint current, QSize window, QSize screen, int left, int top) {
    return {left + window.width() <= screen.width() ? left : current.x(),
            top + window.height() <= screen.height() ? top : current.y()};
}

std::array<bool, kLampCount> lampStates(int flags) {
    std::array<bool, kLampCount> lit{};
    for (int lamp = 0; lamp < kLampCount; ++lamp)
        lit[lamp] = (flags >> kLampBits[lamp] & 1) != 0;
    return lit;
}

}  // namespace app
