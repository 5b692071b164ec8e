#pragma once

// What identification derives from a module's device type: its parameter family, its kind and
// variant, and how its firmware is programmed. The simulated module takes each type's family
// from here too, so that it holds the entries the program will ask for.

#include <iterator>
#include <string_view>

namespace dictionary {

struct DeviceType {
    int type;
    std::string_view module;
    // The Tag of the entries the module holds.
    int ParameterFamily = 0;
    // 1 OBD emulator, 2 timing advance processor, 3 pressure emulator, 4 level emulator.
    int DeviceCatalogKind = 2;
    // -1: none, or one that the sub-type decides (kSubTypeRules).
    int DeviceModelIndex = -1;
    int ProgrammingType = 4;
    int ProgrammingParameter = 2;
    // Resource whose loader image is programmed before the firmware; 0 for none.
    int LoaderResource = 0;
    // Which of the protocol library's two firmware programming operations serves the type.
    bool ProgramOperationSelector = false;
};

inline constexpr DeviceType kDeviceTypes[] = {
    {.type = 11, .module = "OBD emulators", .DeviceCatalogKind = 1, .LoaderResource = 19997},
    {.type = 12, .module = "OBD emulators", .DeviceCatalogKind = 1, .LoaderResource = 19997},
    {.type = 13, .module = "OBD emulators", .DeviceCatalogKind = 1, .LoaderResource = 19997},
    {.type = 27, .module = "OBD emulators", .DeviceCatalogKind = 1, .LoaderResource = 19997},
    {.type = 28, .module = "OBD emulators", .DeviceCatalogKind = 1, .LoaderResource = 19997},
    {.type = 29, .module = "OBD emulators", .DeviceCatalogKind = 1, .LoaderResource = 19997},
    {.type = 81,
     .module = "OBD emulators",
     .DeviceCatalogKind = 1,
     .ProgramOperationSelector = true},
    {.type = 82,
     .module = "OBD emulators",
     .DeviceCatalogKind = 1,
     .ProgramOperationSelector = true},
    {.type = 83,
     .module = "OBD emulators",
     .DeviceCatalogKind = 1,
     .ProgramOperationSelector = true},
    {.type = 84,
     .module = "OBD emulators",
     .DeviceCatalogKind = 1,
     .ProgramOperationSelector = true},
    {.type = 21,
     .module = "308 timing advance processor",
     .ParameterFamily = 2,
     .DeviceModelIndex = 1,
     .LoaderResource = 19998,
     .ProgramOperationSelector = true},
    {.type = 47,
     .module = "308 timing advance processor",
     .ParameterFamily = 2,
     .DeviceModelIndex = 1,
     .LoaderResource = 19998,
     .ProgramOperationSelector = true},
    {.type = 76,
     .module = "308 timing advance processor",
     .ParameterFamily = 2,
     .DeviceModelIndex = 1,
     .ProgramOperationSelector = true},
    {.type = 40,
     .module = "307 timing advance processor",
     .ParameterFamily = 2,
     .DeviceModelIndex = 0,
     .LoaderResource = 19998,
     .ProgramOperationSelector = true},
    {.type = 70,
     .module = "307 timing advance processor",
     .ParameterFamily = 2,
     .DeviceModelIndex = 0,
     .ProgramOperationSelector = true},
    {.type = 34, .module = "312 timing advance processor", .DeviceModelIndex = 2},
    {.type = 60,
     .module = "313 and 315 timing advance processors",
     .ParameterFamily = 1,
     .ProgrammingType = 5,
     .ProgrammingParameter = 32,
     .ProgramOperationSelector = true},
    {.type = 89,
     .module = "pressure emulator",
     .ParameterFamily = 3,
     .DeviceCatalogKind = 3,
     .ProgrammingType = 5,
     .ProgramOperationSelector = true},
    {.type = 95,
     .module = "US level emulator",
     .ParameterFamily = 4,
     .DeviceCatalogKind = 4,
     .ProgrammingType = 5,
     .LoaderResource = 19995,
     .ProgramOperationSelector = true},
    {.type = 99,
     .module = "level emulator",
     .ParameterFamily = 5,
     .DeviceCatalogKind = 4,
     .ProgrammingType = 5,
     .ProgramOperationSelector = true},
};

// Every type the table does not list.
inline constexpr DeviceType kOtherDeviceType{.type = 0, .module = ""};

constexpr const DeviceType& deviceType(int type) {
    for (const DeviceType& row : kDeviceTypes) {
        if (row.type == type)
            return row;
    }
    return kOtherDeviceType;
}

// Type 60's sub-type byte carries a flag in bit 6; the sub-type is its low 6 bits.
inline constexpr int kSubTypeBit6 = 0x40;
inline constexpr int kSubTypeMask = 0x3F;
// ProgrammingParameter of a type-60 module whose sub-type byte has bit 6.
inline constexpr int kBit6ProgrammingParameter = 58;

// Where the sub-type refines a type's row.
struct SubTypeRule {
    int type;
    int subType;
    int DeviceModelIndex;
    // The variant when the sub-type byte had bit 6, which only type 60 reads.
    int bit6DeviceVariant;
    // 0 keeps the type's ProgrammingType.
    int ProgrammingType = 0;
    // The module holds the family's entries with bit 7 (Tag 129 for family 1) as well.
    bool FamilyHighVariant = false;
};

inline constexpr SubTypeRule kSubTypeRules[] = {
    {.type = 60, .subType = 0, .DeviceModelIndex = 3, .bit6DeviceVariant = 6},
    {.type = 60, .subType = 1, .DeviceModelIndex = 3, .bit6DeviceVariant = 6},
    {.type = 60, .subType = 2, .DeviceModelIndex = 4, .bit6DeviceVariant = 7},
    {.type = 60, .subType = 5, .DeviceModelIndex = 5, .bit6DeviceVariant = 7},
    {.type = 60,
     .subType = 6,
     .DeviceModelIndex = 8,
     .bit6DeviceVariant = 8,
     .ProgrammingType = 7,
     .FamilyHighVariant = true},
    {.type = 60,
     .subType = 7,
     .DeviceModelIndex = 9,
     .bit6DeviceVariant = 9,
     .ProgrammingType = 7,
     .FamilyHighVariant = true},
    {.type = 89, .subType = 1, .DeviceModelIndex = 0, .bit6DeviceVariant = 0},
    {.type = 89, .subType = 2, .DeviceModelIndex = 1, .bit6DeviceVariant = 1},
};

// The rule for a type and sub-type (bit 6 already removed); null keeps the type's row.
constexpr const SubTypeRule* subTypeRule(int type, int subType) {
    for (const SubTypeRule& rule : kSubTypeRules) {
        if (rule.type == type && rule.subType == subType)
            return &rule;
    }
    return nullptr;
}

}  // namespace dictionary
