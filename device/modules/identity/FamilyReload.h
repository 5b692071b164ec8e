#pragma once

class ModuleComponents;
class QObject;
struct DeviceIdentity;

// Whether a value of `tag` belongs to the identified module: its family, or the family with
// bit 7 while the module holds the family's high variant.
bool belongsToFamily(int tag, const DeviceIdentity& identity);

// Reads every value of the module's family again from the module, walking all components in
// order: before each one, its progress (index x 100 / count, so never 100) goes to `window` and
// pending messages run. Packet fields are never read. A failed read costs a 10 ms pause and the
// pass goes on.
void reloadFamilyValues(const ModuleComponents& components, const DeviceIdentity& identity,
                        QObject* window);
