/*
 * Adapts the serial data module to the recorder's interface by looking up its packet fields by
 * name and copying them into plain values, so a sample keeps no reference to the module's data.
 */
#include "scope/recording/SerialModuleRecording.h"

#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"

namespace scope {

namespace {

// The name must belong to a TZulPacketData of the module, because the pointer found is
// dereferenced at once.
TZulPacketData& field(TSerialDataModule& module, QStringView name) {
    return *module.ValueAs<TZulPacketData>(name);
}

}  // namespace

LiveValues SerialModuleRecording::ReadLiveValues() {
    LiveValues values;
    values.GiriAttuali = field(module_, u"GiriAttuali").GetInt();
    values.AnticipoAttuale = field(module_, u"AnticipoAttuale").GetInt();
    values.TPSReal = field(module_, u"TPSReal").GetDouble();
    values.TrimmerReal = field(module_, u"TrimmerReal").GetDouble();
    values.Sfasamento1 = field(module_, u"Sfasamento1").GetInt();
    values.Sfasamento2 = field(module_, u"Sfasamento2").GetInt();
    values.Flags = field(module_, u"Flags").GetInt();
    return values;
}

bool SerialModuleRecording::IsLinkOpen() {
    return module_.LinkIsOpen();
}

// Filled in the order in which Identity declares its members; reordering them there must be
// followed here.
RecordedModule::Identity SerialModuleRecording::ModuleIdentity() {
    return {module_.Identity.FirmwareVersion, module_.Identity.DeviceType,
            module_.ConfigurationName};
}

}  // namespace scope
