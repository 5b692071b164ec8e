/*
 * Programs the connected module from the catalogue entry selected in the tree.
 * ButtonProgrammaClick picks one of four roads by the open page; each calls startCatalogueRun to
 * read the entry, obtains and checks an image, and ends in programCatalogueImage unless the run is
 * already settled. ProgrammingResult ties the stages together: each leaves its code there for the
 * next, and the last one decides between a message and writing. The image travels in an optional,
 * where empty means nothing to write. A road returns false when it failed or was refused.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <optional>

#include "app/catalogue/CatalogueRoads.h"
#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "app/programming/FirmwareCheckAnswer.h"
#include "app/programming/ProgrammingGuards.h"
#include "controls/text/Translator.h"
#include "device/files/catalogue/CatalogFile.h"
#include "device/files/catalogue/CatalogValue.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/ini/MemIniData.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"

namespace app {

namespace {

using namespace deviceResult;
namespace text = texts::mainWindow;

constexpr char kResourcesDll[] = "Resources.dll";
constexpr char kViveraDll[] = "Vivera.dll";
// Holds two kinds of key: an entry's cut gives the file code, and the first six characters of its
// firmware give the model number.
constexpr char kFilesSection[] = "FILES ZUL";
constexpr int kTimingModule = 60;
constexpr int kPressureEmulator = 89;
constexpr int kLevelEmulator = 99;
constexpr int kLastObdTypeWithoutPrefix = 13;
constexpr int kObdWithBootLoader = 84;
// The record's model when the catalogue names none: no model matches it.
constexpr int kNoModelRow = 111;
constexpr int kGaugeResource = 20010;
constexpr int kFirstPressureResource = 20008;
constexpr int kSecondPressureResource = 20009;

bool isFileObdEmulator(int type) {
    return (type >= 11 && type <= 13) || (type >= 27 && type <= 29);
}

bool isResourceObdEmulator(int type) {
    return type >= 81 && type <= 84;
}

// A number of the catalogue as the road reads it; none when it is not one.
std::optional<int> catalogueNumber(const QString& text) {
    // Spaces around the number are accepted; empty text, other characters and values beyond int
    // give none.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

// Lives on the stack of one road for the whole run. Callbacks given to programCatalogueImage refer
// to value, and the OBD file road reads further rows from ini, so it must outlast both.
struct TFormMain::CatalogueRun {
    std::unique_ptr<TMemIniData> ini;
    QString key;
    CatalogValue value;
};

void TFormMain::ButtonProgrammaClick(QObject*) {
    const DeviceIdentity& id = serial_.Identity;
    // Enter and double-click in the tree call this without regard to the button's enabled state,
    // so the module is tested here again.
    if (Busy || (!id.DeviceOnline && !id.BootloaderMode))
        return;
    if (!OpenPortWithFallback()) {
        ShowResultMessage(kNoModuleAnswers);
        return;
    }
    ShowDeviceIdentity(false, false);
    QWidget* page = pageControlModel_->currentWidget();
    {
        // The pause covers the road and the refresh after it, and ends with this block, before the
        // status panel is written.
        const PollPause pause(serial_, level_, *timerConnectionVerify_);
        bool done = false;
        if (page == component(QStringLiteral("TabSheetEmuOBD")))
            done = ProgramObdFromCatalog();
        else if (page == component(QStringLiteral("TabSheetTAP")))
            done = ProgramTapFromCatalog();
        else if (page == component(QStringLiteral("TabSheetEmuPressList")))
            done = ProgramPressureFromCatalog();
        else if (page == component(QStringLiteral("TabSheetEmuGalList")))
            done = ProgramGaugeFromCatalog();
        if (done && ProgrammingResult != kSameImage)
            ButtonRefreshClick(component<QPushButton>(QStringLiteral("ButtonRefresh")));
    }
    statusBarMain_->SetPanelText(
        0, id.DeviceOnline ? translator_.GetString(text::kConnected, 0) : QString());
    statusBarMain_->update();
}

// Prepares the shared state for a run. False means the catalogue could not be read. With no entry
// selected it returns true but sets kOtherDeviceImage, so the road skips its own checks and
// programCatalogueImage gives the answer.
bool TFormMain::startCatalogueRun(CatalogKind kind, CatalogueRun& run) {
    // Kept from before the writing, for RestoreCustomerCode to use afterwards.
    customerCodeToRestore_ = serial_.Identity.DeviceCustomerCode;
    CatalogResource = 0;
    ProgrammingResult = kOk;
    const QTreeWidgetItem* item =
        component<QTreeWidget>(QStringLiteral("TreeViewVetture"))->currentItem();
    if (!item || !item->parent()) {
        ProgrammingResult = kOtherDeviceImage;
        return true;
    }
    if (!LoadCatalogIni(catalogFile(kind), run.ini))
        return false;
    const QString caption = item->text(0);
    const qsizetype arrow = caption.indexOf(QStringLiteral("->"));
    // A caption such as "AB 12 -> note" has the key "AB 12"; without an arrow the whole caption is
    // the key.
    run.key = catalogTrimRight(arrow < 0 ? QStringView(caption) : QStringView(caption).left(arrow));
    QString section = item->parent()->text(0);
    // The "Zul312N" brand shows under its own caption; its entries stay in their section.
    const QString zul312 = QStringLiteral("Zul312N");
    if (kind == CatalogKind::Tap && section.startsWith(zul312))
        section = zul312;
    run.value = parseCatalogValue(
        run.ini->ReadString(section, run.key, QString()),
        kind == CatalogKind::Obd ? CatalogValueRoad::Obd : CatalogValueRoad::Plain);
    return true;
}

void TFormMain::loadCatalogueReference(const QString& reference) {
    if (!reference.isEmpty())
        serial_.LoadConfiguration(this, reference, true);
}

// Ends a run whose image need not be written: the entry's reference configuration is still loaded,
// and only an entry without one gets the message.
void TFormMain::skipCatalogueImage(const QString& reference, bool tap) {
    if (reference.isEmpty()) {
        platform::showMessage(translator_.GetString(text::kNothingToProgram, 0), windowTitle(),
                              platform::MessageIcon::Exclamation);
        return;
    }
    loadCatalogueReference(reference);
    if (tap)
        RefreshSubTypeLine();
}

// Common end of the roads: answers the check code, writes the image, restores the customer code
// and then runs afterProgramming, each step only if the one before succeeded. An empty image
// counts as written, so entries that carry only a reference still reach afterProgramming.
bool TFormMain::programCatalogueImage(std::optional<DataBlock>& image, bool obd,
                                      const std::function<void()>& afterProgramming) {
    const FirmwareCheckAnswer answer = catalogueCheckAnswer(ProgrammingResult, obd, translator_);
    switch (answer.kind) {
        case FirmwareCheckAnswer::Kind::Skip:
            return true;
        case FirmwareCheckAnswer::Kind::Refuse:
        case FirmwareCheckAnswer::Kind::Ask:
            // Freed first so that the image is not kept in memory while the message waits.
            image.reset();
            platform::showMessage(answer.text,
                                  answer.caption.isEmpty() ? windowTitle() : answer.caption,
                                  answer.icon);
            return false;
        case FirmwareCheckAnswer::Kind::Program:
            break;
    }
    // Optional so that it can end before a stop message is shown. On success it lasts until
    // afterProgramming has returned.
    std::optional<BusyScope> busy(std::in_place, Busy);
    const bool written = !image || RunProgrammingSequence(*image);
    ShowWaitPanel(QString(), false, false);
    image.reset();
    if (!written) {
        busy.reset();
        showStop(programmingFailedText(ProgrammingResult, translator_));
        return false;
    }
    serial_.Identity.BootloaderMode = false;
    ProgrammingResult = RestoreCustomerCode(customerCodeToRestore_, obd);
    if (ProgrammingResult != kOk) {
        busy.reset();
        showStop(operationFailedText(ProgrammingResult, translator_));
        return false;
    }
    afterProgramming();
    return true;
}

// On success ProgrammingResult is left alone and image holds the data; on failure the image is
// empty and the code is set. Callers can therefore go straight to CheckFirmwareImage after true.
bool TFormMain::loadCatalogueResource(int resource, const char* library,
                                      std::optional<DataBlock>& image) {
    CatalogResource = resource;
    image.emplace();
    if (serial_.LoadEncryptedResource(resource, &*image, QString::fromLatin1(library)))
        return true;
    image.reset();
    ProgrammingResult = kResourceImageUnreadable;
    return false;
}

bool TFormMain::ProgramTapFromCatalog() {
    CatalogueRun run;
    if (!startCatalogueRun(CatalogKind::Tap, run))
        return false;
    const CatalogValue& value = run.value;
    std::optional<DataBlock> image;
    const DeviceIdentity& id = serial_.Identity;
    if (ProgrammingResult == kOk) {
        const std::optional<int> resource =
            tapCatalogueResource(value, run.key, id.DeviceType, id.DeviceSubType);
        // No value is an unreadable number and stops the run; 0 is an entry without image, which
        // goes on to the model check.
        if (!resource)
            ProgrammingResult = kResourceImageUnreadable;
        else if (*resource > 0 && !value.firmware.startsWith(QStringLiteral("Zul312N")))
            loadCatalogueResource(*resource, kResourcesDll, image);
        if (ProgrammingResult == kOk)
            ProgrammingResult = serial_.CheckFirmwareModel(value.firmware);
        if (ProgrammingResult == kOk && image)
            ProgrammingResult = serial_.CheckFirmwareImage(*image, 0);
    }
    // These codes never reach programCatalogueImage, so the cylinder count is not written and the
    // save is not started.
    if (ProgrammingResult == kSameImage || ProgrammingResult == kNothingToProgram) {
        image.reset();
        skipCatalogueImage(value.reference, true);
        return true;
    }
    // The reference goes first so that the entry's own cylinder count is set over it, and the save
    // comes last to take in both.
    return programCatalogueImage(image, false, [this, &value] {
        loadCatalogueReference(value.reference);
        RefreshSubTypeLine();
        // The count goes by address on the other families, where that address holds another
        // parameter.
        if (value.cylinders && serial_.Identity.ParameterFamily == 0)
            serial_.ValueAs<TZulNumber>(u"NUMERO_CILINDRI")->SetInt(*value.cylinders);
        if (serial_.Identity.DeviceType == kTimingModule)
            ButtonSaveInMemoryClick(nullptr);
    });
}

bool TFormMain::ProgramGaugeFromCatalog() {
    CatalogueRun run;
    if (!startCatalogueRun(CatalogKind::Gauge, run))
        return false;
    std::optional<DataBlock> image;
    // An entry with other firmware gets no image and serves only for its reference.
    if (ProgrammingResult == kOk && run.value.firmware.startsWith(QStringLiteral("741300009"))) {
        if (serial_.Identity.DeviceType != kLevelEmulator)
            ProgrammingResult = kOtherDeviceImage;
        else if (loadCatalogueResource(kGaugeResource, kResourcesDll, image))
            ProgrammingResult = serial_.CheckFirmwareImage(*image, 0);
    }
    return finishEmulatorRun(image, run.value.reference);
}

bool TFormMain::ProgramPressureFromCatalog() {
    CatalogueRun run;
    if (!startCatalogueRun(CatalogKind::Pressure, run))
        return false;
    // Each firmware belongs to one sub-type of the pressure emulator. The two prefixes differ, so
    // an entry matches one row at most.
    const struct {
        const char* firmware;
        int subType;
        int resource;
    } images[] = {{"741367000", 1, kFirstPressureResource},
                  {"741300007", 2, kSecondPressureResource}};
    std::optional<DataBlock> image;
    const DeviceIdentity& id = serial_.Identity;
    for (const auto& candidate : images) {
        if (ProgrammingResult != kOk ||
            !run.value.firmware.startsWith(QLatin1String(candidate.firmware)))
            continue;
        if (id.DeviceType != kPressureEmulator || id.DeviceSubType != candidate.subType)
            ProgrammingResult = kOtherDeviceImage;
        else if (loadCatalogueResource(candidate.resource, kResourcesDll, image))
            ProgrammingResult = serial_.CheckFirmwareImage(*image, 0);
    }
    return finishEmulatorRun(image, run.value.reference);
}

// The skip codes count only with an image in hand; without one, the entry goes to
// programCatalogueImage, which loads the reference if the code allows.
bool TFormMain::finishEmulatorRun(std::optional<DataBlock>& image, const QString& reference) {
    if (image && (ProgrammingResult == kOlderEmulatorImage ||
                  ProgrammingResult == kNothingToProgram || ProgrammingResult == kSameImage)) {
        image.reset();
        skipCatalogueImage(reference, false);
        return true;
    }
    return programCatalogueImage(image, false,
                                 [this, &reference] { loadCatalogueReference(reference); });
}

bool TFormMain::ProgramObdFromCatalog() {
    CatalogueRun run;
    if (!startCatalogueRun(CatalogKind::Obd, run))
        return false;
    std::optional<DataBlock> image;
    const int type = serial_.Identity.DeviceType;
    if (ProgrammingResult == kOk) {
        CatalogueStep step = CatalogueStep::Check;
        if (isResourceObdEmulator(type))
            step = obdImageFromResource(run.value, image);
        else if (isFileObdEmulator(type))
            step = obdImageFromFile(*run.ini, run.value, image);
        else
            ProgrammingResult = kOtherDeviceImage;
        // Done and Failed have already dealt with the user, so only their true or false goes back;
        // Check hands the code and the image to programCatalogueImage.
        if (step != CatalogueStep::Check)
            return step == CatalogueStep::Done;
    }
    return programCatalogueImage(image, true, [] {});
}

bool TFormMain::askSameObdFirmware() {
    return platform::showMessage(translator_.GetString(text::kSameFirmwareQuestion, 0),
                                 translator_.GetString(text::kWarningTitle, 0),
                                 platform::MessageIcon::Exclamation,
                                 platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

TFormMain::CatalogueStep TFormMain::obdImageFromResource(const CatalogValue& value,
                                                         std::optional<DataBlock>& image) {
    const std::optional<int> resource = obdCatalogueResource(value, serial_.Identity.DeviceType);
    if (!resource) {
        ProgrammingResult = kResourceImageUnreadable;
        return CatalogueStep::Check;
    }
    if (!loadCatalogueResource(*resource, kViveraDll, image))
        return CatalogueStep::Check;
    ProgrammingResult = serial_.CheckFirmwareImage(*image, 0);
    if (ProgrammingResult != kSameImage && ProgrammingResult != kNothingToProgram)
        return CatalogueStep::Check;
    // On No the old code stays: after kSameImage ButtonProgrammaClick leaves out the refresh,
    // after kNothingToProgram it does it.
    if (!askSameObdFirmware()) {
        image.reset();
        return CatalogueStep::Done;
    }
    ProgrammingResult = kBootLoader;
    return CatalogueStep::Check;
}

// The order matters: choose the newest file, read the record, delete the older files, check the
// version and only then decrypt. Failed is used where the message has already been shown; codes
// for programCatalogueImage go back as Check.
TFormMain::CatalogueStep TFormMain::obdImageFromFile(const TMemIniData& ini,
                                                     const CatalogValue& value,
                                                     std::optional<DataBlock>& image) {
    const int type = serial_.Identity.DeviceType;
    const QString section = QString::fromLatin1(kFilesSection);
    const QString fileCode = ini.ReadString(section, value.cut, QString());
    QDir folder(serial_.DataFolder() + QStringLiteral("File"));
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    // The code is a name, not a pattern: wildcards in it must not reach another code's files,
    // which the run deletes.
    const QString stem = QStringLiteral("Tipo") +
                         (type > kLastObdTypeWithoutPrefix ? QStringLiteral("P") : QString()) +
                         fileCode;
    // With code "AB", type 12 looks for names like "TipoAB_014.obd" and type 28 for
    // "TipoPAB_014.obd".
    const ObdFileChoice choice = chooseObdFile(obdFilesOf(folder.entryList(), stem));
    if (choice.kept.isEmpty()) {
        showStop(translator_.GetString(text::kFirmwareFileUnreadable, 0));
        return CatalogueStep::Failed;
    }
    // The record is read before anything is deleted: a catalogue row that does not read
    // leaves the folder as it was.
    const QString modelRow = ini.ReadString(section, value.firmware.left(6), QString());
    // A missing row is allowed and becomes kNoModelRow; a row that is there but is not a number
    // ends the run as unreadable.
    const std::optional<int> model =
        modelRow.isEmpty() ? std::optional<int>(kNoModelRow) : catalogueNumber(modelRow);
    const std::optional<int> subType = catalogDashNumber(value.firmware);
    if (!model || !subType) {
        ProgrammingResult = kResourceImageUnreadable;
        return CatalogueStep::Check;
    }
    // Done before the version check, so older files go even when the user then keeps the firmware
    // already in the module.
    for (const QString& old : choice.toDelete) {
        const QString path = folder.filePath(old);
        // A read-only file cannot be removed on Windows, so write permission is added first.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        if (!QFile::remove(path)) {
            showStop(translator_.GetString(text::kOldFirmwareNotDeleted, 0));
            return CatalogueStep::Failed;
        }
    }
    // CheckFirmwareVersion is given no image, so what it is to compare must be in these fields
    // beforehand.
    serial_.ImageModelIndex = *model;
    serial_.ImageVersion = choice.version;
    serial_.ImageSubType = *subType;
    ProgrammingResult = serial_.CheckFirmwareVersion(false);
    if (ProgrammingResult == kSameImage) {
        if (!askSameObdFirmware())
            return CatalogueStep::Done;
        ProgrammingResult = type == kObdWithBootLoader ? kBootLoader : kOk;
    }
    // Only these codes lead to decrypting; with any other the image stays empty.
    if (ProgrammingResult != kOk && ProgrammingResult != kBootLoader &&
        ProgrammingResult != kBootLoaderType5 && ProgrammingResult != kBootLoaderType3)
        return CatalogueStep::Check;
    image.emplace();
    if (!DecryptFileToMemory(folder.filePath(choice.kept), *image, kMaxFirmwareFileSize)) {
        image.reset();
        ProgrammingResult = kResourceImageUnreadable;
        return CatalogueStep::Check;
    }
    // A good header leaves ProgrammingResult as it is, so a boot loader code from the version
    // check still reaches programCatalogueImage.
    if (const int header = obdFileHeaderCode(*image, serial_.Identity); header != kOk) {
        image.reset();
        ProgrammingResult = header;
    }
    return CatalogueStep::Check;
}

}  // namespace app
