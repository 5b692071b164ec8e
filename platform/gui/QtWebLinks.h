#pragma once

#include "platform/system/WebLinks.h"

namespace platform::gui {

// The desktop's own browser, in whatever window state it chooses.
class QtWebLinks final : public WebLinks {
public:
    void open(const QString& address) override;
};

}  // namespace platform::gui
