/*
 * Takes the link through its life: load and set up the protocol library, search for the module,
 * open communication and read the identifying values, and finally close. ConnectAndIdentify fills
 * Identity, and ReadIdentification relies on it, since the boot loader flag decides whether the
 * link may be opened and the device type decides which values are read. Disconnect ends the
 * session and clears the values that must not outlast it.
 */
#include "device/link/DeviceEventCodes.h"
#include "device/link/ZulConnection.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/identity/IdentityDecoding.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulVector.h"
#include "device/values/conversion/RawRounding.h"
#include "platform/system/WindowMessages.h"

namespace {

constexpr int kLibraryTimeoutMs = 1000;

void forceReload(TZulSerialData* value) {
    if (value)
        value->ForceReload();
}

// The integer value after a forced reload. A failed reload leaves the cache as the library
// left it; asking the number for its value would read the module once more.
int reloadedInt(TZulNumber* number) {
    number->ForceReload();
    return device::roundUserToInt(number->ConvertToUser(number->Raw()));
}

}  // namespace

int TSerialDataModule::OpenProtocolLibrary(QObject* window) {
    // Loading is skipped when the library is already there, but the settings below are applied on
    // each call. A null `window` leaves the notify window as it was.
    if (!zulConnection_->libLoaded() && !zulConnection_->LoadDll())
        return deviceResult::kProtocolLibraryMissing;
    ProtocolInstance* protocol = zulConnection_->instance();
    protocol->EnterNormalMode();
    protocol->SetStartupOption(0);
    protocol->SetTimeout(kLibraryTimeoutMs);
    if (window)
        protocol->SetNotifyWindow(zulConnection_->notifySinkFor(window));
    return deviceResult::kOk;
}

bool TSerialDataModule::ConnectAndIdentify(int baudIndex, QObject* mainWindow) {
    // Reset first, so that a failure further down does not leave the previous module's identity
    // standing.
    resetIdentity(Identity);
    if (OpenProtocolLibrary(mainWindow) != deviceResult::kOk)
        return false;
    ProtocolInstance* protocol = zulConnection_->instance();
    protocol->SetBaudRate(baudIndex);
    bool found = false;
    // A port number of -1 stands for no known port. A known port is tried by itself first, and the
    // general search runs only if that finds nothing; when both fail the number goes back to -1.
    if (Identity.PortNumber != -1)
        found = protocol->IdentifyOnPort(DeviceIdentification, Identity.PortNumber,
                                         Identity.PortNumber);
    if (!found)
        found = protocol->Identify(DeviceIdentification);
    if (!found) {
        Identity.PortNumber = -1;
        return false;
    }
    Identity.BaudIndex = baudIndex;
    Identity.PortNumber = protocol->GetPort();
    decodeIdentification(Identity, DeviceIdentification);
    return true;
}

int TSerialDataModule::ReadIdentification() {
    // An open link counts as success at once, and the identifying values are not read again.
    if (LinkIsOpen())
        return deviceResult::kOk;
    // A boot loader is turned away before any attempt to open the link.
    if (Identity.BootloaderMode)
        return deviceResult::kBootLoader;
    // The order matters: the instance is touched only after the library has loaded. Either failure
    // marks the device offline.
    if (!zulConnection_->LoadDll() || !zulConnection_->instance()->OpenLink()) {
        Identity.DeviceOnline = false;
        return deviceResult::kCommunicationRefused;
    }
    Identity.DeviceOnline = true;
    readIdentifyingValues();
    return deviceResult::kOk;
}

// Device types without a case read nothing, and the Identity fields a case does not assign keep
// what they held.
void TSerialDataModule::readIdentifyingValues() {
    switch (Identity.DeviceType) {
        case 21:
        case 40:
        case 47:
        case 70:
        case 76:
            forceReload(Value(u"ClienteMicrochip"));
            break;
        case 60:
            forceReload(Value(u"Cliente313N"));
            Identity.FirmwareSubVersion = reloadedInt(ValueAs<TZulNumber>(u"SottoVersioneFW"));
            Identity.FirmwarePersonalisation =
                reloadedInt(ValueAs<TZulNumber>(u"PersonalizzazioneFW"));
            Identity.MinimumProgramVersion =
                reloadedInt(ValueAs<TZulNumber>(u"MinimaVersioneSoftwarePC"));
            forceReload(Value(u"VettorePC"));
            forceReload(Value(u"NomeConfigurazione"));
            ReadConfigurationName();
            break;
        case 89:
            Identity.FirmwareSubVersion = reloadedInt(ValueAs<TZulNumber>(u"SottoVersioneSW"));
            forceReload(Value(u"NomeConfigurazioneEmuPress"));
            ReadConfigurationName();
            break;
        case 95:
            forceReload(Value(u"NomeConfEmuLivelloUSA"));
            ReadConfigurationName();
            break;
        case 99:
            // These values belong to the emulator's own module, so they are looked up there; when
            // none is registered the step is skipped.
            if (TDataModuleEmuLiv* level = LevelEmulator()) {
                forceReload(level->Value(u"NomeConfigurazioneEmuLiv"));
                ReadConfigurationName();
                Identity.FirmwareSubVersion =
                    reloadedInt(level->ValueAs<TZulNumber>(u"SottoVersioneSW"));
            }
            break;
        default:
            break;
    }
}

bool TSerialDataModule::Reconnect() {
    if (!Identity.DeviceOnline || !zulConnection_->libLoaded())
        return false;
    // Refreshes DeviceIdentification alone; Identity keeps what ConnectAndIdentify decoded.
    return zulConnection_->instance()->IdentifyOnPort(DeviceIdentification, Identity.PortNumber,
                                                      Identity.PortNumber);
}

void TSerialDataModule::Disconnect(bool unload) {
    // The link is closed before the library is unloaded, because the instance that closes it comes
    // from that library. When no library is loaded, the poll is still stopped and the values are
    // still cleared.
    if (zulConnection_->libLoaded()) {
        zulConnection_->instance()->CloseLink();
        if (unload)
            zulConnection_->UnloadDll();
    }
    EnableRefresh(false);
    // Read-only: the write is refused and only shows the kept value again.
    ValueAs<TZulNumber>(u"MinimaVersioneSoftwarePC")->SetInt(0);
    // Cleared in the cache alone: a write would load the library again, or reach a module
    // whose link was just closed.
    auto* copy = ValueAs<TZulNumber>(u"CopiaConfigurazione");
    int cleared = 0;
    copy->InitData(cleared);
    // Sent explicitly so that the value's clients learn of the cleared cache.
    copy->NotifyClients(platform::WM_DATACHANGED, copy->AsWParam(), 0);
    ValueAs<TZulPacketData>(u"Flags")->InitData(0);
    // From here Reconnect answers false until the flag is set again, as ReadIdentification does on
    // opening the link.
    Identity.DeviceOnline = false;
}
