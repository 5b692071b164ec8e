#pragma once

#include <QPoint>
#include <QSize>
#include <array>

namespace app {

// Where the live-value window's parts stand in one of its two arrangements. The speed gauge and
// its labels keep their tops; only their lefts move.
struct LiveWindowArrangement {
    int gaugeGiriLeft;
    int labelRpmLeft;
    int labelGiriLeft;
    // The trimmer's voltage stands off its dial, beside the scale's gap: on the dial every place
    // clear of the marks lies on the needle's path somewhere in its travel.
    QPoint labelTrimmer;
    QPoint gaugeTrimmer;
    QPoint panelTps;
    QPoint panelAnticipo;
    QPoint panelFlags;
    QSize window;
};

// The lamps' panel is this high in both arrangements, before anything else is placed.
inline constexpr int kPanelFlagsHeight = 132;

const LiveWindowArrangement& liveWindowArrangement(bool vertical);

// The window's new top-left corner: each coordinate is taken only when the window's far edge
// then stays within the screen, and a refused one keeps the current value.
QPoint placeOnScreen(QPoint current, QSize window, QSize screen, int left, int top);

inline constexpr int kLampCount = 4;

// Which lamps a status Flags value lights: synchronisation, the two learning phases, and the
// advance.
std::array<bool, kLampCount> lampStates(int flags);

}  // namespace app
