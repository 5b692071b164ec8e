/*
 * Provides one shared opener that ignores the address, so openWebLink through it has no effect.
 */
#include "platform/system/WebLinks.h"

namespace platform {

namespace {

class NoBrowser final : public WebLinks {
public:
    void open(const QString&) override {}
};

}  // namespace

WebLinks& WebLinks::headless() {
    static NoBrowser none;
    return none;
}

}  // namespace platform
