#pragma once

class ModuleComponents;
class TCustomIniFile;
struct DeviceIdentity;

// Whether `ini` holds at least one section in which a load would look for the values of
// `components`: those of the identified module's family while the link is open, every value's
// while it is closed. Any data file renamed ".tap" decrypts into some text; one without such a
// section is not a configuration, and loading it would reset values to their defaults.
bool holdsConfigurationSections(const TCustomIniFile& ini, const ModuleComponents& components,
                                const DeviceIdentity& identity, bool linkOpen);
