#pragma once

#include <initializer_list>
#include <span>

class QWidget;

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

// The live labels of `page` (the widget of a guarded page) show the packet of a module of the
// page's own types, and no value at all while a module of another family is connected: its packet
// fields are other quantities. Offline a page keeps what it showed.
void guardLiveLabels(QWidget& page, const GuardedPage& guarded, bool linkOpened, int deviceType);

}  // namespace app::pages
