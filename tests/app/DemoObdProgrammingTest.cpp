/*
 * Checks that programming an OBD module refuses an unsuitable image file and explains why. Each
 * case starts the real program on a copy of the demo data, connects to an emulated module, writes
 * an encrypted image and triggers the programming action with scripted dialog answers. The message
 * shown last must be the expected refusal, and the firmware version must be unchanged.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <ostream>
#include <string>

#include "app/Startup.h"
#include "controls/Translator.h"
#include "device/EncryptedFileWriter.h"
#include "device/TSerialDataModule.h"
#include "device/TextNumbers.h"
#include "tests/app/DemoDataFolder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProgrammingImages.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using platform::MessageAnswer;
using testing_support::ImageFields;

// Has to equal the firmware number in the JSON that SetUp writes; it is compared after connecting
// and again after the refusal.
constexpr int kModuleFirmware = 5;

struct ObdCase {
    const char* name;
    ImageFields image;
    // The message that refuses the image.
    qint32 refusal;

    // GoogleTest finds this by its name and prints the case's name where it would otherwise dump
    // the bytes.
    friend void PrintTo(const ObdCase& c, std::ostream* os) { *os << c.name; }
};

// The demo data folder with an OBD emulator of type 11 as its module, connected, and the
// catalogue entry of its model recorded as a catalogue run leaves it: the module itself passes
// that entry's comparison, so only the file's header can refuse the file.
class DemoObdFile : public ::testing::TestWithParam<ObdCase> {
protected:
    // The module file must be in place before start-up, and the Ok must be queued before the
    // message it answers. That no answer is left over at the end shows that the message did
    // appear.
    void SetUp() override {
        data_.writeFile(QStringLiteral("ProtoZulSim.json"),
                        QByteArrayLiteral("{\"module\": {\"type\": 11, \"firmware\": 5}}"));
        dialogs_.answerMessage(MessageAnswer::Ok);
        program_ = app::startUpShowingErrors(data_.programFile());
        ASSERT_TRUE(program_);
        window().show();
        window().action(QStringLiteral("ActionConnect"))->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs_.pendingAnswers(), 0u);
        ASSERT_EQ(serial().Identity.FirmwareVersion, kModuleFirmware);
        serial().ImageModelIndex = 2;
        serial().ImageVersion = 9;
        serial().ImageSubType = 0;
    }

    app::TFormMain& window() { return *program_->formMain; }
    TSerialDataModule& serial() { return *program_->serialDataModule; }

    // Members are destroyed in reverse order, so the program goes first, while the dialogs, the
    // clock and the data folder still exist.
    DemoDataFolder data_;
    testing_support::FakeClock clock_;
    testing_support::ScriptedDialogs dialogs_;
    std::optional<app::StartedProgram> program_;
};

TEST_P(DemoObdFile, TheFilesHeaderIsComparedWithTheModule) {
    const ObdCase& c = GetParam();
    const QString file = data_.filePath(QStringLiteral("File/Tipo283_008.obd"));
    ASSERT_TRUE(
        saveEncryptedFile(QByteArray::fromStdString(testing_support::imageText(c.image)), file));
    const std::size_t before = dialogs_.shown().size();
    // Both answers are queued before the action is triggered: the file choice, then the Ok for the
    // refusal. These are the two dialogs counted below; a third would mean that the program went
    // on asking.
    dialogs_.answerOpenFile(file).answerMessage(MessageAnswer::Ok);
    window().action(QStringLiteral("ActionProgramma"))->trigger();
    QCoreApplication::processEvents();

    ASSERT_EQ(dialogs_.shown().size(), before + 2u);
    EXPECT_EQ(dialogs_.shown().back().text, program_->translator->GetString(c.refusal, 0));
    EXPECT_EQ(serial().Identity.FirmwareVersion, kModuleFirmware) << "nothing written";
}

// Each image differs from the module in one deciding respect. The first has type 12 against the
// module's 11, while its version 8 is above firmware 5, so its age cannot be the reason. The
// second has the right type but version 3, below 5.
INSTANTIATE_TEST_SUITE_P(Images, DemoObdFile,
                         ::testing::Values(ObdCase{"ForAnotherType",
                                                   {.type = 12, .version = 8},
                                                   texts::mainWindow::kNoSuitableFirmware},
                                           ObdCase{"Older",
                                                   {.type = 11, .version = 3},
                                                   texts::mainWindow::kOlderFirmwareRefused}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
