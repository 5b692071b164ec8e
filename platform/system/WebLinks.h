#pragma once

#include <QString>

#include "platform/Seam.h"

namespace platform {

// Opens a web address in the user's browser.
class WebLinks {
public:
    virtual ~WebLinks() = default;
    virtual void open(const QString& address) = 0;

    // Without a user interface there is no browser to open.
    static WebLinks& headless();
};

inline void openWebLink(const QString& address) {
    Seam<WebLinks>::get().open(address);
}

}  // namespace platform
