#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "device/link/SingleShotTimer.h"
#include "device/modules/ModuleCallbacks.h"
#include "device/modules/ModuleComponents.h"
#include "device/modules/StatusPacket.h"
#include "device/modules/identity/DeviceIdentity.h"
#include "device/modules/personalisation/Personalisation.h"

namespace device {
class AcquisitionHook;
}
class LiveValueWindow;
class DataBlock;
class TCustomIniFile;
class TDataModuleEmuLiv;
class TLinearTransformation;
class TZulConnection;
class TZulPacketData;
class TZulRegistryData;
class TZulSerialData;
class TextSource;
class ZipArchiverService;

// The program's central data module: the connection to the protocol library, every device value
// of the parameter dictionary, the status poll's timer, the translator, the registry settings
// and the zip component, in the order of its component list. It also keeps the device identity
// and the installation's edition. Created once at start-up, before any window; the main window
// then registers its callbacks.
//
// Creating it reaches for no library and no module and shows nothing: every value takes its
// default before it is given the connection, and the connection learns where its library is
// only after that.
class TSerialDataModule : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRefreshInterval{100};
    static constexpr char kProtocolLibraryName[] = "ProtoZul.dll";
    static constexpr char kRegistryKeyName[] = "software\\Zul\\Velmor";

    // What start-up hands the module.
    struct Setup {
        // Ends in "/"; the protocol library is taken from here.
        QString dataFolder;
        QString acquisitionsFolder;
        // "AUTORUN.INF" is read from this file's folder; its name may make the Tarnvel edition.
        QString programFilePath;
        // The personalisation library's entry, resolved by start-up, which refuses to start
        // without it.
        GetPersFromGuidFunction getPersFromGuid;
        // Not owned; must outlive the module.
        TextSource* translator = nullptr;
        // The zip component that extracts the standard configurations.
        std::unique_ptr<ZipArchiverService> zipArchiver;
        // Makes the poll's timer; the Qt event loop's when not given.
        std::function<std::unique_ptr<device::SingleShotTimer>()> makeTimer;
    };

    explicit TSerialDataModule(Setup setup, QObject* owner = nullptr);
    ~TSerialDataModule() override;

    // --- Components, in list order
    const ModuleComponents& Components() const { return components_; }
    // The device value of that name; null when the module has none.
    TZulSerialData* Value(QStringView name) const { return components_.value(name); }
    template <class T>
    T* ValueAs(QStringView name) const {
        return qobject_cast<T*>(Value(name));
    }
    TZulConnection& ZulConnection() const { return *zulConnection_; }
    // Coefficient B of the rpm values: RisoluzioneGiri times 1000000.
    TLinearTransformation& GiriAttuali_LinB() const { return *giriAttualiLinB_; }
    TextSource& Translator() const { return *translator_; }
    TZulRegistryData& ZulRegistryData() const { return *zulRegistryData_; }
    device::SingleShotTimer& TimerRefresh() const { return *timerRefresh_; }
    // Null when start-up gave none.
    ZipArchiverService* ZipArchiver1() const { return zipArchiver1_.get(); }

    // --- Own state
    TStatusByteEvent StatusByteCallback;
    TWaitPanelEvent WaitPanelCallback;
    TDebugTextEvent DebugTextCallback;
    // The installation's edition, settled at creation.
    int PersonalisationId() const { return personalisationId_; }
    // What the module said of itself: customer, type or 3 for a boot loader, sub-type (the
    // boot loader's type), firmware, and a boot loader's device type and sub-type.
    std::array<std::uint8_t, 6> DeviceIdentification{};
    QString ConfigurationName;
    bool RefreshEnabled() const { return refreshEnabled_; }
    // Runs or pauses the status poll; always true.
    bool EnableRefresh(bool flag);
    StatusPacket Packet;
    // Every packet field of the module, in list order: what the poll decodes.
    const std::vector<TZulPacketData*>& PacketList() const { return packetList_; }
    // Set while a configuration file loads: writes then do not mark the configuration modified.
    bool LoadingConfiguration = false;
    // Whether the last load stopped at a write that the module left unanswered: what it then
    // holds is no configuration to store.
    bool LoadWriteFailed = false;
    // Kept for the main window, which alone sets and clears it.
    bool LearningActive = false;
    DeviceIdentity Identity;

    // --- What the module uses of other parts of the program
    // The installation's customer code, from the main window once it has set the source.
    std::function<int()> CustomerCodeSource;
    int CustomerCode() const { return CustomerCodeSource ? CustomerCodeSource() : 0; }
    // Not owned; null while the live-value window does not exist.
    void setLiveValueWindow(LiveValueWindow* window) { liveValueWindow_ = window; }
    LiveValueWindow* liveValueWindow() const { return liveValueWindow_; }
    // Not owned; null while no acquisition recorder is registered.
    void setAcquisitionHook(device::AcquisitionHook* hook) { acquisitionHook_ = hook; }
    device::AcquisitionHook* acquisitionHook() const { return acquisitionHook_; }
    QString DataFolder() const { return dataFolder_; }
    QString AcquisitionsFolder() const { return acquisitionsFolder_; }
    QString ProgramFilePath() const { return programFilePath_; }
    // The level-emulator module registers itself here; identification of its type reads it.
    void registerLevelEmulator(TDataModuleEmuLiv* module);
    // Null while none exists.
    TDataModuleEmuLiv* LevelEmulator() const;

    // --- Connecting and identifying
    // Loads the protocol library when needed and sets it up; `window` receives the library's
    // events. 0, or deviceResult::kProtocolLibraryMissing.
    int OpenProtocolLibrary(QObject* window);
    // Searches the module at the speed of `baudIndex` and learns its identity; false when the
    // library is missing or nothing answers.
    bool ConnectAndIdentify(int baudIndex, QObject* mainWindow);
    // Opens communication and reads the identifying values: 0 (also when those reads fail),
    // deviceResult::kCommunicationRefused or deviceResult::kBootLoader.
    int ReadIdentification();
    // Reads back the configuration's name and announces it.
    void ReadConfigurationName();
    // Whether the module still answers on its port while the link is open.
    bool Reconnect();
    // Closes the link; with `unload` the protocol library goes too. The device type stays.
    void Disconnect(bool unload);
    // Whether the protocol library is loaded and its link is open.
    bool LinkIsOpen() const;

    // --- Reading all and the status poll
    // Reads every parameter of the module's family, with progress to `window`; false, with
    // nothing read, when the protocol library cannot be loaded.
    bool ReadAllFromDevice(QObject* window);
    // The status poll's tick.
    void TimerRefreshTimer();
    // Every bound control shows its value again.
    void BroadcastToParameters();
    void UpdateLanguage();
    // The language's name, kept from the last language change.
    QString LanguageName() const { return languageName_; }
    // The program's version for "" or the program file; "" for any other file.
    QString GetFileVersion(const QString& fileName) const;

    // --- Configuration files
    // Writes every value into an encrypted configuration file and names the configuration in
    // the module. Progress goes to `mainWindow`. Like the load, it needs the protocol library
    // and stops before it starts when that cannot be loaded.
    bool SaveConfigurationFile(const QString& fileName, QObject* mainWindow);
    // Loads a configuration file, or with `fromArchive` the entry `name` of the data folder's
    // "Resources.zip", into the values and a connected module.
    bool LoadConfiguration(QObject* mainWindow, const QString& name, bool fromArchive);
    // The first half of a load: the decrypted block, or nothing once the failure was shown,
    // before anything changed. It needs the protocol library; a file that is not a configuration,
    // or not a whole one, fails as one that cannot be decrypted; a file of another customer is
    // refused as well, so that a caller stops there.
    std::optional<DataBlock> ObtainConfigurationBlock(const QString& name, bool fromArchive);
    // The second half: applies the block's keys and names the module.
    bool ApplyConfiguration(QObject* mainWindow, DataBlock& block, const QString& name);
    // Every value of both modules and the installation's customer key into `ini`; the names of
    // values that could not be written are appended to `failures`. The save and the
    // configuration maker share it.
    bool WriteConfiguration(TCustomIniFile& ini, QString& failures, QObject* mainWindow);
    void SetConfigurazione(const QString& name);

    // --- Firmware
    // The OBD emulator's catalogue entry, set by the main window before CheckFirmwareVersion.
    int ImageModelIndex = 0;
    int ImageVersion = 0;
    int ImageSubType = 0;
    // a x 256 + b of the program's version a.b.c.d; the checks compare images with it.
    int ProgramVersion = 0;
    bool LoadEncryptedResource(int n, DataBlock* block, const QString& libraryName);
    // `mode` is kept for callers that pass one; it changes nothing.
    int CheckFirmwareImage(const DataBlock& image, int mode);
    int CheckFirmwareModel(const QString& text);
    int CheckFirmwareVersion(bool force);
    int SetProgrammingMode(bool flag);
    int ProgramFromResources(int n);
    // Changes the block in place for modules that take encrypted images.
    int ProgramImage(DataBlock& block);

    // --- Handlers of the dictionary's values
    void GiriAttualiGetData(QObject* Sender);
    void TPSRealGetData(QObject* Sender);
    void TrimmerRealGetData(QObject* Sender);
    void StatoSwitchGetData(QObject* Sender);
    void FlagsGetData(QObject* Sender);
    void NUMERO_CILINDRIGetData(QObject* Sender);
    void ModificaAnticipoConTempoGetData(QObject* Sender);
    void TIPO_VARIATORESetData(QObject* Sender);
    void RiferimentoTrimmerSetData(QObject* Sender);

private:
    void createComponents();
    void bindHandlers();
    void readIdentifyingValues();
    // The date a type-60 module's configuration was named, into VettorePC; false when it did not
    // take.
    bool stampConfigurationDate(qint64 today);
    // Whether the block's text is a whole configuration, not one cut short.
    bool isWhole(DataBlock& block) const;
    // Answers the sub-type question of pressure and level emulators' images.
    enum class SubTypeRule { Pass, PassWithoutVersions, Declined, Unsuitable };
    SubTypeRule subTypeRuleB(int imageSubType) const;
    // The result code of a refusing answer; 0 for a passing one.
    static int refusalOf(SubTypeRule rule);
    int programBlock(const DataBlock& block);

    ModuleComponents components_;
    TZulConnection* zulConnection_ = nullptr;
    TLinearTransformation* giriAttualiLinB_ = nullptr;
    TZulRegistryData* zulRegistryData_ = nullptr;
    TextSource* translator_;
    std::unique_ptr<ZipArchiverService> zipArchiver1_;
    std::unique_ptr<device::SingleShotTimer> timerRefresh_;
    std::vector<TZulPacketData*> packetList_;
    QString dataFolder_;
    QString acquisitionsFolder_;
    QString programFilePath_;
    int personalisationId_ = 0;
    QString languageName_;
    bool refreshEnabled_ = false;
    LiveValueWindow* liveValueWindow_ = nullptr;
    device::AcquisitionHook* acquisitionHook_ = nullptr;
    QPointer<TDataModuleEmuLiv> levelEmulator_;
};
