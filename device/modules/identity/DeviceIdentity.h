#pragma once

// What identification learns of the connected module and what the firmware checks and the main
// window share: one per process in the program, owned by the serial data module. The initial
// values are those of a module not yet identified.
struct DeviceIdentity {
    int DeviceType = 0;
    // For a type-60 sub-type byte with bit 6 set, its low 6 bits.
    int DeviceSubType = 0;
    // -1 in boot-loader mode.
    int FirmwareVersion = 0;
    bool BootloaderMode = false;
    // The boot loader's own type, in boot-loader mode only.
    int BootLoaderType = 0;
    int DeviceCustomerCode = 0;
    int BaudIndex = 0;
    // The port in use; -1 while none is known.
    int PortNumber = -1;
    bool DeviceOnline = false;
    // The Tag of the values that belong to the module.
    int ParameterFamily = 0;
    // Values of Tag 129 (family 1 with bit 7) belong to the module as well.
    bool FamilyHighVariant = false;
    bool SubTypeBit6 = false;
    // The main window's pages and catalogue; -1 for none.
    int DeviceModelIndex = -1;
    // 1 OBD emulator, 2 timing advance processor, 3 pressure emulator, 4 level emulator; 0 none.
    int DeviceCatalogKind = 0;
    int ProgrammingType = 0;
    int ProgrammingParameter = 0;
    int LoaderResource = 0;
    bool ProgramOperationSelector = false;
    int FirmwareSubVersion = 0;
    int FirmwarePersonalisation = 0;
    int MinimumProgramVersion = 0;
};
