/*
 * Gathers the controls under a root that are still loading, sorts them by creation number and
 * calls loaded() on each. The list is complete before the first call, so controls created during
 * those calls are not visited.
 */
#include "controls/base/CallLoaded.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "controls/base/ControlCore.h"

namespace controls {

void callLoaded(QWidget& root) {
    // A control's loaded() may delete another control: each is held weakly until its turn.
    std::vector<std::pair<std::uint64_t, QPointer<QWidget>>> controls;
    const auto collect = [&controls](QWidget* widget) {
        if (auto* control = dynamic_cast<ControlCore*>(widget); control && control->isLoading())
            controls.emplace_back(control->creationNumber(), widget);
    };
    collect(&root);
    for (QWidget* widget : root.findChildren<QWidget*>())
        collect(widget);
    // The widget tree's order can differ: a root numbered 5 runs after its child numbered 3.
    std::sort(controls.begin(), controls.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [number, widget] : controls)
        if (auto* control = dynamic_cast<ControlCore*>(widget.data()))
            control->loaded();
}

}  // namespace controls
