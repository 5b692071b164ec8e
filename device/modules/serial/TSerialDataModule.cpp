/*
 * Builds the module's components in list order, then sets up the connection, the poll timer and
 * the stored settings, and from these settles the edition and the list of packet fields. The
 * constructor's steps depend on one another: the components must exist before they are configured,
 * and the settings must be loaded before the edition is worked out. The QObject components are
 * children of the module, while the timer and the zip component are held by smart pointers.
 */
#include "device/modules/serial/TSerialDataModule.h"

#include <QFileInfo>

#include "device/files/configuration/ZipArchiverService.h"
#include "device/files/settings/RegistryPersData.h"
#include "device/files/settings/TZulRegistryData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/dictionary/DictionaryValueFactory.h"
#include "device/modules/dictionary/SerialModuleEntries.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/values/TZulPacketData.h"
#include "device/values/conversion/Transformations.h"
#include "platform/ProgramVersion.h"

namespace {

// Where the acquisition recorder's components stand in the list; they live with the recorder.
const char* const kAcquisitionRecorderComponents[] = {"RecordTimer",
                                                      "SaveAcquisitionDialog",
                                                      "ActionListDataModule",
                                                      "ActionStartAcquisizione",
                                                      "ActionStopAcquisizione",
                                                      "ActionSaveXLM"};

// Each listed with the default the registry settings component gives a missing value.
const QStringList kRegistryStrings = {QStringLiteral("NumID=\"\""),
                                      QStringLiteral("ConfigFolder=\"\""),
                                      QStringLiteral("PersData=\"\"")};
const QStringList kRegistryIntegers = {QStringLiteral("Language=0")};

}  // namespace

TSerialDataModule::TSerialDataModule(Setup setup, QObject* owner)
    : QObject(owner),
      translator_(setup.translator),
      zipArchiver1_(std::move(setup.zipArchiver)),
      timerRefresh_(setup.makeTimer ? setup.makeTimer() : device::SingleShotTimer::qt()),
      dataFolder_(std::move(setup.dataFolder)),
      acquisitionsFolder_(std::move(setup.acquisitionsFolder)),
      programFilePath_(std::move(setup.programFilePath)) {
    // The major number fills the high byte: version 3.7 would give 3 * 256 + 7 = 775. The minor
    // number must stay below 256 to keep versions in order.
    ProgramVersion = platform::kProgramVersionMajor * 256 + platform::kProgramVersionMinor;
    createComponents();
    // The member is read, not `setup`, whose strings the initialisers have already moved from.
    zulConnection_->SetDllName(dataFolder_ + QLatin1String(kProtocolLibraryName));
    timerRefresh_->setTimeout([this] { TimerRefreshTimer(); });
    EnableRefresh(false);
    zulRegistryData_->LoadData();
    // Needs the stored PersData, so it follows the settings' loading.
    RegistryPersData persData(*zulRegistryData_);
    personalisationId_ =
        personalisationId(programFilePath_, QFileInfo(programFilePath_).absolutePath(), persData,
                          setup.getPersFromGuid);
    // Collected once, so a packet field added to the list later would not be in it. Entries that
    // are not packet fields are skipped by the cast.
    for (const ModuleComponents::Component& component : components_) {
        if (auto* field = qobject_cast<TZulPacketData*>(component.object))
            packetList_.push_back(field);
    }
}

TSerialDataModule::~TSerialDataModule() {
    // Runs here because the body of the destructor comes before the members and the child objects
    // are destroyed: Disconnect still needs the timer, the connection and the values.
    Disconnect(true);
}

void TSerialDataModule::createComponents() {
    zulConnection_ = new TZulConnection(this);
    zulConnection_->setObjectName(QStringLiteral("ZulConnection"));
    zulConnection_->SetAutoLoadLibrary(true);
    components_.add(zulConnection_->objectName(), zulConnection_);

    for (const dictionary::Entry& entry : dictionary::kSerialModuleEntries) {
        TZulSerialData* value = createDictionaryValue(entry, this);
        components_.add(value->objectName(), value);
    }

    giriAttualiLinB_ = new TLinearTransformation(this);
    giriAttualiLinB_->setObjectName(QStringLiteral("GiriAttuali_LinB"));
    giriAttualiLinB_->SetEnabled(true);
    giriAttualiLinB_->setCoeffs(1000000, 0, 0, 1);
    components_.add(giriAttualiLinB_->objectName(), giriAttualiLinB_);

    // Listed by name alone to hold its place; the object itself came with the setup. The timer and
    // the zip component below are entered the same way.
    components_.add(QStringLiteral("Translator"));

    zulRegistryData_ = new TZulRegistryData(this);
    zulRegistryData_->setObjectName(QStringLiteral("ZulRegistryData"));
    zulRegistryData_->SetKeyName(QLatin1String(kRegistryKeyName));
    zulRegistryData_->SetStringDataList(kRegistryStrings);
    zulRegistryData_->SetIntegerDataList(kRegistryIntegers);
    components_.add(zulRegistryData_->objectName(), zulRegistryData_);

    components_.add(QStringLiteral("TimerRefresh"));
    components_.add(QStringLiteral("ZipArchiver1"));
    for (const char* name : kAcquisitionRecorderComponents)
        components_.add(QLatin1String(name));

    // A second pass, made once the list is complete: the values were created above without the
    // connection and are given it here.
    completeDictionaryValues(dictionary::kSerialModuleEntries, components_, zulConnection_);
    bindHandlers();
}

// The timer is single-shot, so a start arms one tick 100 ms ahead and further ticks need another
// start. `refreshEnabled_` keeps the last request, not whether a tick is pending.
bool TSerialDataModule::EnableRefresh(bool flag) {
    if (flag)
        timerRefresh_->start(kRefreshInterval);
    else
        timerRefresh_->stop();
    refreshEnabled_ = flag;
    return true;
}

void TSerialDataModule::registerLevelEmulator(TDataModuleEmuLiv* module) {
    // Held in a QPointer, which turns null by itself when the emulator module is destroyed, so
    // callers must test LevelEmulator() at each use.
    levelEmulator_ = module;
}

TDataModuleEmuLiv* TSerialDataModule::LevelEmulator() const {
    return levelEmulator_;
}

bool TSerialDataModule::LinkIsOpen() const {
    // Asks the library itself rather than Identity.DeviceOnline; without an instance the answer is
    // false.
    ProtocolInstance* protocol = zulConnection_->instance();
    return protocol && protocol->IsLinkOpen();
}
