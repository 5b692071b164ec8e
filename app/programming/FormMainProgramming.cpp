/*
 * Runs the firmware command from the file dialog to the restored customer code.
 * ActionProgrammaExecute opens the port, identifies the module and decrypts the chosen file;
 * ProgramFirmwareImage checks the image, asks or refuses, and starts RunProgrammingSequence, after
 * which RestoreCustomerCode writes the code back. ProgrammingResult is the shared state: the
 * checks set it, the sequence uses it to choose its next step, and the messages show it as the
 * failure code.
 */
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "app/programming/FirmwareCheckAnswer.h"
#include "app/programming/FirmwareFilter.h"
#include "app/programming/ProgrammingGuards.h"
#include "controls/text/Translator.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/link/DeviceEventCodes.h"
#include "device/link/ZulConnection.h"
#include "device/link/protocol/CommandWord.h"
#include "device/modules/OnExit.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"
#include "platform/system/Clock.h"

namespace app {

namespace {

using namespace deviceResult;
using namespace std::chrono_literals;

constexpr int kNotWritten = 34;
constexpr int kTimingModule = 60;
constexpr int kPressureEmulator = 89;
constexpr int kLevelEmulator = 99;
// The command word of an OBD emulator's customer code, and the address of the others'.
constexpr std::uint32_t kCustomerCommand = 64;
constexpr std::int32_t kCustomerAddress = 0;
// A restarted module needs this long before it answers again.
constexpr auto kRestartDelay = 500ms;

// OBD emulators whose module is also compared with the last catalogue entry.
bool checkedByCatalogue(int type) {
    return (type >= 11 && type <= 13) || (type >= 27 && type <= 29);
}

// Types 81 to 84 take their customer code by the OBD command like the others, but are left out of
// the catalogue comparison.
bool isObdEmulator(int type) {
    return checkedByCatalogue(type) || (type >= 81 && type <= 84);
}

// Runs `write` on the protocol object under the connection's lock; false without a library.
template <class Write>
bool writeToModule(TZulConnection& connection, Write write) {
    if (!connection.libLoaded() || !connection.instance())
        return false;
    const TZulConnection::LockGuard lock(connection);
    return write(*connection.instance());
}

}  // namespace

void TFormMain::ActionProgrammaExecute(QObject*) {
    if (Busy)
        return;
    TZulConnection& connection = serial_.ZulConnection();
    const TZulConnection::ReportOnce report(connection);
    // Without its library no module was asked: the library's message is the only one.
    if (!connection.LoadDll())
        return;
    if (!OpenPortWithFallback()) {
        ShowResultMessage(kNoModuleAnswers);
        return;
    }
    // A module in its boot loader opens no link and is programmed all the same.
    if (!serial_.Identity.DeviceOnline)
        ShowResultMessage(serial_.ReadIdentification());
    ShowDeviceIdentity(false, false);
    const QString firmwareFolder = serial_.DataFolder() + QStringLiteral("File");
    // A folder the user chose earlier inside the firmware folder is kept; any other starting
    // folder is replaced by the firmware folder itself.
    if (!OpenDialogFW.initialFolder.contains(firmwareFolder, Qt::CaseSensitive))
        OpenDialogFW.initialFolder = firmwareFolder;
    OpenDialogFW.filter = QString::fromLatin1(kFirmwareFilter);
    OpenDialogFW.filterIndex =
        firmwareFilterIndex(serial_.Identity.DeviceType, serial_.Identity.DeviceSubType);
    if (const auto chosen = platform::Seam<platform::Dialogs>::get().openFile(OpenDialogFW)) {
        std::optional<DataBlock> image(std::in_place);
        if (!DecryptFileToMemory(chosen->fileName, *image, kMaxFirmwareFileSize)) {
            platform::showMessage(translator_.GetString(texts::mainWindow::kFileNotDecrypted, 0),
                                  translator_.GetString(texts::mainWindow::kFileErrorTitle, 0),
                                  platform::MessageIcon::Stop);
            return;
        }
        // File name and folder are remembered only after decryption succeeded, so an unreadable
        // file does not change where the next dialog opens.
        OpenDialogFW.fileName = chosen->fileName;
        OpenDialogFW.initialFolder = QFileInfo(chosen->fileName).path();
        // Lives to the end of this block, so the polls stay paused during the checks, the writes
        // and the refresh below, and come back before ShowModulePage runs.
        const PollPause pause(serial_, level_, *timerConnectionVerify_);
        const bool done = ProgramFirmwareImage(*image);
        statusBarMain_->SetPanelText(3, QString());
        image.reset();
        // kSameImage survives here only when the user answered No to writing the same image again;
        // nothing changed in the module, so no refresh is needed. After a Yes the code becomes
        // kBootLoader and, once all is written, kOk.
        if (done && ProgrammingResult != kSameImage)
            ButtonRefreshClick(component<QPushButton>(QStringLiteral("ButtonRefresh")));
    }
    ShowModulePage();
}

// Returns true when the command counts as done, which includes a skipped check and a question
// answered No; false means that a message has been shown.
bool TFormMain::ProgramFirmwareImage(DataBlock& image) {
    const int type = serial_.Identity.DeviceType;
    // Every image's header is compared with the module first: the catalogue entry's record says
    // nothing of the file the user picked.
    ProgrammingResult = serial_.CheckFirmwareImage(image, 0);
    // The catalogue comparison runs only if the header check found nothing to ask or refuse, since
    // its result overwrites the earlier one.
    if (checkedByCatalogue(type) && firmwareCheckAnswer(ProgrammingResult, translator_).kind ==
                                        FirmwareCheckAnswer::Kind::Program)
        ProgrammingResult = serial_.CheckFirmwareVersion(false);
    const FirmwareCheckAnswer answer = firmwareCheckAnswer(ProgrammingResult, translator_);
    const QString caption = answer.caption.isEmpty() ? windowTitle() : answer.caption;
    switch (answer.kind) {
        case FirmwareCheckAnswer::Kind::Skip:
            return true;
        case FirmwareCheckAnswer::Kind::Refuse:
            platform::showMessage(answer.text, caption, answer.icon);
            return false;
        case FirmwareCheckAnswer::Kind::Ask:
            if (platform::showMessage(answer.text, caption, answer.icon,
                                      platform::MessageButtons::YesNo) !=
                platform::MessageAnswer::Yes)
                return true;
            // Yes replaces the check's code by the one that lets RunProgrammingSequence write; the
            // code that led to the question would make it return without writing.
            ProgrammingResult = kBootLoader;
            break;
        case FirmwareCheckAnswer::Kind::Program:
            break;
    }
    // Kept from before the writes, because RestoreCustomerCode reads the identification anew and
    // needs the old code to write back.
    const int customerCode = serial_.Identity.DeviceCustomerCode;
    bool written = false;
    {
        // The inner scope ends the busy state before the wait panel is hidden and any failure
        // message appears.
        const BusyScope busy(Busy);
        written = RunProgrammingSequence(image);
    }
    ShowWaitPanel(QString(), false, false);
    if (!written) {
        showStop(programmingFailedText(ProgrammingResult, translator_));
        return false;
    }
    serial_.Identity.BootloaderMode = false;
    // The OBD choice rests on the type read before programming, while RestoreCustomerCode picks
    // among the other types by the identification it reads afterwards.
    ProgrammingResult = RestoreCustomerCode(customerCode, isObdEmulator(type));
    if (ProgrammingResult != kOk) {
        showStop(operationFailedText(ProgrammingResult, translator_));
        return false;
    }
    return true;
}

// Each stage leaves in ProgrammingResult the code that admits the next one. With a loader
// resource, kOk or kBootLoader first writes the loader and becomes kBootLoaderType5; the image is
// written and the code becomes kBootLoader; the last stage writes the image in programming mode
// and ends with kOk. Starting from kBootLoaderType3 skips the loader. Without a loader resource
// only the last stage can run. A failed write stops the sequence and leaves its code for the
// caller's message.
bool TFormMain::RunProgrammingSequence(DataBlock& image) {
    const DeviceIdentity& id = serial_.Identity;
    if (id.DeviceType == kNotWritten)
        return true;
    const auto showStep = [this](qint32 text) {
        ShowWaitPanel(translator_.GetString(text, 0), true, true);
    };
    if (id.LoaderResource > 0) {
        if (ProgrammingResult == kOk || ProgrammingResult == kBootLoader) {
            showStep(texts::mainWindow::kProgrammingBootLoader);
            ProgrammingResult = serial_.ProgramFromResources(id.LoaderResource);
            if (ProgrammingResult != kOk)
                return false;
            ProgrammingResult = kBootLoaderType5;
        }
        if (ProgrammingResult == kBootLoaderType5 || ProgrammingResult == kBootLoaderType3) {
            showStep(texts::mainWindow::kProgrammingFirmware);
            ProgrammingResult = serial_.ProgramImage(image);
            if (ProgrammingResult != kOk)
                return false;
            ProgrammingResult = kBootLoader;
        }
    }
    if (ProgrammingResult != kBootLoader)
        return true;
    showStep(id.LoaderResource > 0 ? texts::mainWindow::kCompletingProgramming
                                   : texts::mainWindow::kProgrammingFirmware);
    serial_.SetProgrammingMode(true);
    {
        // The inner scope switches programming mode off as soon as the write has ended, whether it
        // succeeded or not, before the result is judged.
        const device::OnExit normalMode([this] { serial_.SetProgrammingMode(false); });
        ProgrammingResult = serial_.ProgramImage(image);
    }
    return ProgrammingResult == kOk;
}

int TFormMain::RestoreCustomerCode(int customerCode, bool obd) {
    // The wait lets no command in: the module is not there to serve it yet.
    platform::currentClock().sleep(kRestartDelay);
    // Without a fresh identification the switch below would rely on the type read before the
    // restart, so a failure here ends the attempt.
    if (serial_.ReadIdentification() != kOk)
        return kCommunicationRefused;
    const auto outcome = [](bool written) { return written ? kOk : kCustomerCodeNotWritten; };
    TZulConnection& connection = serial_.ZulConnection();
    if (obd)
        return outcome(writeToModule(connection, [customerCode](ProtocolInstance& instance) {
            return instance.WriteSingle(protocol::kObdCustomerCommand, customerCode);
        }));
    // Three types hold the customer code in a named value of a data module, the level emulator's
    // in level_ and the other two in serial_. kNotWritten has no code to restore and counts as
    // success; the remaining types are written by address under the connection's lock.
    switch (serial_.Identity.DeviceType) {
        case kTimingModule:
            return outcome(serial_.ValueAs<TZulNumber>(u"Cliente313N")->SetEcuData(customerCode));
        case kPressureEmulator:
            return outcome(
                serial_.ValueAs<TZulNumber>(u"ClienteEmuPress")->SetEcuData(customerCode));
        case kLevelEmulator:
            return outcome(
                level_.ValueAs<TZulNumber>(u"ClienteEmuGalleggiante")->SetEcuData(customerCode));
        case kNotWritten:
            return kOk;
        default:
            return outcome(writeToModule(connection, [customerCode](ProtocolInstance& protocol) {
                return protocol.WriteByAddress(kCustomerCommand, kCustomerAddress, customerCode);
            }));
    }
}

}  // namespace app
