#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "device/modules/identity/DeviceIdentity.h"

namespace app {

// One step of the page the window opens for a module, applied in order.
struct PageStep {
    enum class Kind {
        CatalogueTap,
        CatalogueObd,
        CatalogueLevel,
        CataloguePressure,
        InfoPage,
        MenuInfo,
        BarButton,
    };
    Kind kind;
    // The bar button's Tag, for BarButton only.
    int tag = 0;

    friend bool operator==(const PageStep&, const PageStep&) = default;
};

// What an identification shows: the status line, the page and the controls that follow the
// module's family. Empty optionals leave the control as it is.
struct IdentityView {
    // Nothing leaves status panel 1 as it is.
    std::optional<QString> line;
    std::vector<PageStep> pages;
    // The central status poll, switched before the page steps run.
    std::optional<bool> centralPoll;
    std::optional<int> deviceVariant;
    // The type-34 sub-type as its setting reports it.
    std::optional<int> deviceSubType;
    bool cylinderControlsVisible = false;
    // The cylinder count is read again from the module.
    bool reloadCylinders = false;
    bool degreeLabelsVisible = true;
    std::optional<bool> relayControlsEnabled;
    // The live-value, vertical-panel and EEPROM commands of a type-60 module.
    bool enableTimingCommands = false;
    // The reference grid follows the "advance with map" check box.
    bool referenceGridFollowsMap = false;
    bool levelEmulatorControlsShown = false;
    std::optional<bool> gasSupplyEnabled;
};

struct IdentityRequest {
    const DeviceIdentity& identity;
    // 1 is the QELT edition.
    int edition = 0;
    // The module's TIPO_VARIATORE setting; used for type 34 only.
    int subTypeSetting = 0;
    bool catalogue = false;
    bool model = false;
};

IdentityView deviceIdentityView(const IdentityRequest& request);

// The OBD emulator's line, model index and catalogue page; also shown when a module answers as
// an OBD emulator that identification did not recognise.
IdentityView emuObdIdentityView(const DeviceIdentity& identity, int edition, bool catalogue);

// The type-34 line for a sub-type read from the module; nothing outside 0 to 7.
std::optional<QString> subTypeLine(const DeviceIdentity& identity, int edition, int subType);

// The customer combo's item for a customer code; -1 for a code outside the list.
int customerComboIndex(int customerCode);

}  // namespace app
