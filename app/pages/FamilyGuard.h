#pragma once

#include <initializer_list>
#include <span>

namespace app::pages {

// A page made of bound controls, and the module types whose parameters those controls address.
// Codes overlap between families: the same code is another parameter on another module.
struct GuardedPage {
    const char* name;
    std::initializer_list<int> deviceTypes;
};

std::span<const GuardedPage> guardedPages();

// A page takes input offline and on a module of its own types, never on another module.
bool pageTakesInput(const GuardedPage& page, bool linkOpened, int deviceType);

}  // namespace app::pages
