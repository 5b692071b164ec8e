#pragma once

#include <QString>

#include "device/modules/ModuleCallbacks.h"

// Shows the main window's busy panel with `text` for its lifetime, when the panel's callback is
// set, and hides it again on every way out.
class WaitPanelScope {
public:
    WaitPanelScope(const TWaitPanelEvent& panel, const QString& text) : panel_(panel) {
        if (panel_)
            panel_(text, false, true);
    }
    ~WaitPanelScope() {
        if (panel_)
            panel_(QString(), false, false);
    }
    WaitPanelScope(const WaitPanelScope&) = delete;
    WaitPanelScope& operator=(const WaitPanelScope&) = delete;

private:
    const TWaitPanelEvent& panel_;
};
