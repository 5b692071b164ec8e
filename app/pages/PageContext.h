#pragma once

class TDataModuleEmuLiv;
class TSerialDataModule;

namespace app::pages {

// The data modules whose entries a page's controls are bound to.
struct PageContext {
    TSerialDataModule& serial;
    TDataModuleEmuLiv& level;
};

}  // namespace app::pages
