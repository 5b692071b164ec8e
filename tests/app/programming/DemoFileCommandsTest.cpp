/*
 * Runs the main window's file commands end to end on a demo data folder: saving and loading a
 * configuration, programming a firmware file, and recording, reading back and converting an
 * oscilloscope acquisition. The fixture starts and connects the program before the test body; a
 * derived fixture first writes a different module description into the folder. Answers to dialogs
 * are queued before a command is triggered, because the command takes them while it runs. The
 * tests then look at the dialogs shown, the identity line in the status bar, the module's values
 * and the files left on disk. Oscilloscope polls are made by hand on a fake clock.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <chrono>
#include <cmath>
#include <ostream>
#include <string>

#include "app/main/StatusBarPanels.h"
#include "app/startup/Startup.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/text/Translator.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/files/ini/MemIniData.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "scope/chart/ChartSeries.h"
#include "scope/chart/ScopeChart.h"
#include "scope/files/AcquisitionReader.h"
#include "scope/window/TFormGraficoScope.h"
#include "tests/app/DemoDataFolder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ProgrammingImages.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using platform::MessageAnswer;
using testing_support::ImageFields;

// The program as a new user starts it on the demo data folder, connected to its module.
class DemoFileCommands : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the bodies may use program_
    // without checking it again.
    void SetUp() override {
        program_ = app::startUpShowingErrors(data_.programFile());
        ASSERT_TRUE(program_);
        window().show();
        // Connecting goes through the same action a user triggers; the events processed next let
        // posted work finish before a test looks at the window.
        window().action(QStringLiteral("ActionConnect"))->trigger();
        QCoreApplication::processEvents();
        // A left-over answer would be taken by the first dialog of the test, so the queue must be
        // empty here.
        ASSERT_EQ(dialogs_.pendingAnswers(), 0u);
    }

    // Dereferences program_, so it may be called only after SetUp has started the program.
    app::TFormMain& window() { return *program_->formMain; }
    // Panel 1 names the module with its firmware, as in "V: 13", which lets a test tell a
    // completed write from a refused one.
    QString identityLine() { return window().StatusBarMain().PanelText(1); }
    // Chooses the firmware file and answers the question that follows with `then`.
    void program(const char* file, std::optional<MessageAnswer> then = std::nullopt) {
        // The name is taken relative to the File folder of the demo data. The file answer is
        // queued before the message answer, in the order in which the command asks.
        dialogs_.answerOpenFile(data_.filePath(QStringLiteral("File/") + QLatin1String(file)));
        if (then)
            dialogs_.answerMessage(*then);
        // Without `then` no message answer is queued, so that form suits a run in which no
        // question is expected.
        window().action(QStringLiteral("ActionProgramma"))->trigger();
        QCoreApplication::processEvents();
    }

    // One status poll at the test's clock. The poll re-arms its real timer on every tick;
    // stopping it leaves the test's ticks the only ones, however slowly the machine runs them.
    void pollTick() {
        // Ticks the handler directly instead of waiting for the timer, which makes the number of
        // samples exact.
        TSerialDataModule& serial = *program_->serialDataModule;
        // The clock moves before the poll so that the new sample gets a later time; 50 ticks cover
        // 5 seconds.
        clock_.advance(std::chrono::milliseconds(100));
        serial.TimerRefreshTimer();
        serial.TimerRefresh().stop();
        // Lets whatever the poll posted reach the windows before the next tick moves the clock
        // again.
        QCoreApplication::processEvents();
    }
    // Runs the oscilloscope for 50 polls, marks the next one and stops.
    void recordWithMarker(scope::TFormGraficoScope& scope) {
        // The connection may have left the real timer running; a tick of its own here would add a
        // sample that the tests do not count.
        program_->serialDataModule->TimerRefresh().stop();
        // The same button starts and stops the run, so this function expects a scope that is not
        // running and leaves it stopped.
        scope.ButtonRunStop->click();
        for (int tick = 0; tick < 50; ++tick)
            pollTick();
        // Triggered between two ticks, the marker goes with the poll that follows, the 51st.
        scope.findChild<QAction*>(QStringLiteral("ActionAddMarker"))->trigger();
        pollTick();
        scope.ButtonRunStop->click();
    }

    // Members are destroyed in reverse order, so the program goes first, while the dialogs, the
    // clock and the data folder it was started with still exist.
    DemoDataFolder data_;
    testing_support::FakeClock clock_;
    testing_support::ScriptedDialogs dialogs_;
    std::optional<app::StartedProgram> program_;
};

TEST_F(DemoFileCommands, SavesAndLoadsAConfiguration) {
    const QString path = data_.filePath(QStringLiteral("Configuration/Workshop.tap"));
    // The name is chosen without an extension; the file is expected at Workshop.tap, so the
    // command has to add it.
    dialogs_.answerSaveFile(data_.filePath(QStringLiteral("Configuration/Workshop")));
    window().action(QStringLiteral("ActionSalvaFile"))->trigger();
    ASSERT_TRUE(QFile::exists(path));
    // The configuration takes the bare file name, without folder and extension.
    EXPECT_EQ(program_->serialDataModule->ConfigurationName, QStringLiteral("Workshop"));

    // The path from the save is loaded again, so the file must be one that the load command
    // accepts.
    dialogs_.answerOpenFile(path);
    window().action(QStringLiteral("ActionCaricaFile"))->trigger();
    QCoreApplication::processEvents();
    // One save dialog and one open dialog make 2; a third entry would be an error message or a
    // question.
    EXPECT_EQ(dialogs_.shown().size(), 2u) << "the two file dialogs alone";
}

// The raw cache of every value of the module that a configuration holds.
QStringList configurationText(TSerialDataModule& serial) {
    // The ini lives in memory on an empty block, so taking this snapshot writes no file.
    DataBlock block = DataBlock::fromPlain({});
    TMemIniData ini(block);
    for (int i = 0; i < serial.Components().count(); ++i) {
        TZulSerialData* value = serial.Components().valueAt(i);
        // Empty slots are skipped, and packet values are left out of the comparison by their type.
        if (value && !qobject_cast<TZulPacketData*>(value))
            value->WriteToHCFFile(ini);
    }
    // The text lines make two snapshots comparable with a plain equality, and a difference
    // readable in the failure output.
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

// Tries two wrong files in a row and compares the name and the values after each, so damage done
// by the first would show at once.
TEST_F(DemoFileCommands, AFileThatIsNoConfigurationIsRefusedBeforeAnythingChanges) {
    TSerialDataModule& serial = *program_->serialDataModule;
    const QString name = serial.ConfigurationName;
    // What the module holds, as its values show it once read.
    serial.ReadAllFromDevice(nullptr);
    // Taken after a full read, so the snapshot holds what the module reported and not a cache that
    // was partly filled.
    const QStringList values = configurationText(serial);
    struct NotAConfiguration {
        const char* source;
        const char* renamed;
    };
    // A plain text file, and a data file of ours that holds something else.
    for (const NotAConfiguration& file : {NotAConfiguration{"Languages.lng", "Languages.tap"},
                                          NotAConfiguration{"File/Tap60-1_v12.ktp", "Image.tap"}}) {
        SCOPED_TRACE(file.renamed);
        const QString path = data_.filePath(QStringLiteral("Configuration/")) + file.renamed;
        // The copy gets a .tap name, so the refusal has to come from the content and not from the
        // extension.
        ASSERT_TRUE(QFile::copy(data_.filePath(QLatin1String(file.source)), path));
        // Both answers are queued together: the file for the open dialog, then Ok for the message
        // that refuses it.
        dialogs_.answerOpenFile(path).answerMessage(MessageAnswer::Ok);
        window().action(QStringLiteral("ActionCaricaFile"))->trigger();
        QCoreApplication::processEvents();

        // The message follows the file dialog, so it is the last entry shown.
        const auto& shown = dialogs_.shown().back();
        EXPECT_EQ(shown.text,
                  program_->translator->GetString(texts::mainWindow::kFileNotDecrypted, 0));
        EXPECT_EQ(shown.caption,
                  program_->translator->GetString(texts::mainWindow::kFileErrorTitle, 0));
        EXPECT_EQ(serial.ConfigurationName, name);
        // No read comes before this comparison, so it sees a change that the refused load made to
        // the cached values.
        EXPECT_EQ(configurationText(serial), values);
    }
    // Reading again replaces the cached values with the module's, so a value that the refused load
    // had written to the module would show here.
    serial.ReadAllFromDevice(nullptr);
    EXPECT_EQ(configurationText(serial), values);
}

// The demo module starts at version 12, so version 13 goes in without a question and version 12 is
// then the older one.
TEST_F(DemoFileCommands, AnOlderFirmwareIsRefusedWithItsMessage) {
    program("Tap60-1_v13.ktp");
    ASSERT_TRUE(identityLine().contains(QStringLiteral("V: 13")));
    program("Tap60-1_v12.ktp", MessageAnswer::Ok);
    EXPECT_EQ(dialogs_.shown().back().text,
              program_->translator->GetString(texts::mainWindow::kOlderFirmwareRefused, 0));
    EXPECT_EQ(dialogs_.shown().back().icon, platform::MessageIcon::Exclamation);
    // The identity line still says 13, so the refusal came before anything was written.
    EXPECT_TRUE(identityLine().contains(QStringLiteral("V: 13"))) << identityLine().toStdString();
}

TEST_F(DemoFileCommands, AFirmwareFileLargerThanAnImageCanBeIsRefusedUnreadWithItsMessage) {
    const QString identity = identityLine();
    const QString huge = data_.filePath(QStringLiteral("File/Huge.ktp"));
    // Starts from a firmware file that is otherwise accepted, so its size is what makes the
    // difference.
    ASSERT_TRUE(QFile::copy(data_.filePath(QStringLiteral("File/Tap60-1_v13.ktp")), huge));
    // One byte over the limit is the smallest size that must be refused; resizing upward keeps the
    // original bytes at the front.
    ASSERT_TRUE(QFile::resize(huge, kMaxFirmwareFileSize + 1));
    program("Huge.ktp", MessageAnswer::Ok);
    EXPECT_EQ(dialogs_.shown().back().text,
              program_->translator->GetString(texts::mainWindow::kFileNotDecrypted, 0));
    // The message is the one for a file that cannot be decrypted, so the unchanged identity is
    // what shows that no write took place.
    EXPECT_EQ(identityLine(), identity);
}

TEST_F(DemoFileCommands, TheModulesPageComesBackAfterTheProgrammingCommand) {
    auto* pages = window().component<QTabWidget>(QStringLiteral("PageControlModel"));
    QWidget* modulePage = window().component(QStringLiteral("TabSheet313"));
    // Position 9 in the bar is the button that belongs to the module page; the loop below expects
    // it to be the one selected button.
    controls::TButtonImage* moduleButton = window().BarButtons()[9];
    ASSERT_EQ(pages->currentWidget(), modulePage);
    struct Ending {
        const char* name;
        std::optional<QString> file;
        std::optional<MessageAnswer> answer;
    };
    // The order matters, since the three endings share one program: the first writes version 13,
    // so the second meets the same version and asks, and the third cancels the file dialog.
    for (const Ending& ending :
         {Ending{"programmed", QStringLiteral("File/Tap60-1_v13.ktp"), std::nullopt},
          Ending{"not again", QStringLiteral("File/Tap60-1_v13.ktp"), MessageAnswer::No},
          Ending{"cancelled", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(ending.name);
        // An empty optional is the cancelled dialog, which is different from choosing a file with
        // an empty name.
        dialogs_.answerOpenFile(ending.file ? std::optional(data_.filePath(*ending.file))
                                            : std::nullopt);
        if (ending.answer)
            dialogs_.answerMessage(*ending.answer);
        window().action(QStringLiteral("ActionProgramma"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(pages->currentWidget(), modulePage);
        for (controls::TButtonImage* button : window().BarButtons())
            EXPECT_EQ(button->Selected(), button == moduleButton)
                << button->objectName().toStdString();
        // Zero pending answers shows that the question queued for "not again" was really asked.
        EXPECT_EQ(dialogs_.pendingAnswers(), 0u);
    }
}

TEST_F(DemoFileCommands, TheSameVersionIsWrittenOnlyOnYesAndTheNewerOneShowsItsVersion) {
    const QString before = identityLine();
    ASSERT_TRUE(before.contains(QStringLiteral("V: 12")));
    // The module already holds version 12, so the command asks first, and No must leave the
    // identity as it was.
    program("Tap60-1_v12.ktp", MessageAnswer::No);
    EXPECT_EQ(dialogs_.shown().back().text,
              program_->translator->GetString(texts::mainWindow::kSameFirmwareQuestion, 0));
    EXPECT_EQ(identityLine(), before);

    // The window as the user sees it while the image goes in.
    auto* bar = window().component<QProgressBar>(QStringLiteral("ProgressBarLoad"));
    QImage during;
    // Runs inside program(), while the image is being written. The null check keeps the first
    // picture taken at 50 or more, so later values do not replace it.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (during.isNull() && value >= 50)
            during = window().grab().toImage();
    });
    program("Tap60-1_v13.ktp");
    EXPECT_TRUE(identityLine().contains(QStringLiteral("V: 13"))) << identityLine().toStdString();
    // A null picture would mean that the bar did not reach 50 during the write.
    ASSERT_FALSE(during.isNull());
    // The relative name puts the picture in the working directory of the test run.
    EXPECT_TRUE(during.save(QStringLiteral("ProgrammingWindow.png")));
}

struct ObdCase {
    const char* name;
    ImageFields image;
    // The message that refuses the image.
    qint32 refusal;

    // Makes the test output show the case's name instead of the raw bytes of the struct.
    friend void PrintTo(const ObdCase& c, std::ostream* os) { *os << c.name; }
};

// Must agree with the firmware number in the module description that DemoObdFile::SetUp writes.
constexpr int kObdFirmware = 5;

TEST_F(DemoFileCommands, TheOscilloscopeRecordsMarksAndSavesAnAcquisition) {
    window().action(QStringLiteral("ActionScope"))->trigger();
    QCoreApplication::processEvents();
    scope::TFormGraficoScope* scope = window().ScopeForm.get();
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(scope->isVisible());
    recordWithMarker(*scope);
    // 50 ticks and the marked one give 51 points on the trace.
    EXPECT_EQ(scope->TraceList().front()->Series.Count(), 51);

    const QString path = data_.filePath(QStringLiteral("Acquisitions/demo.mlx"));
    dialogs_.answerSaveFile(path);
    scope->ButtonSaveFile->click();
    // The file is read back by the reader itself, independent of what the window holds.
    const scope::AcquisitionReadResult read = scope::ReadAcquisitionFile(path);
    ASSERT_TRUE(read) << read.reason;
    // The file holds 52 samples for 51 polls, because stopping the run adds a closing one.
    EXPECT_EQ(read.model.sampleCount(), 52u);
    EXPECT_EQ(read.model.config.C001, "60");
    EXPECT_EQ(read.model.config.C010, "Demo 313");
    // Marker entries are counted over the whole file, so a marker stored twice or in a wrong
    // sample count would show.
    int markers = 0;
    for (std::size_t sample = 0; sample < read.model.sampleCount(); ++sample) {
        for (const scope::AcquisitionEntry& entry : read.model.entriesOf(sample))
            markers += entry.isMarker() ? 1 : 0;
    }
    EXPECT_EQ(markers, 1);
}

// A new user's whole road through the oscilloscope on the demo module: record with a marker,
// save, load it back, read a value at a cursor, convert it for a spreadsheet and run again.
TEST_F(DemoFileCommands, TheOscilloscopeFromRecordingToSpreadsheetAndBackToACleanRun) {
    QAction& open = *window().action(QStringLiteral("ActionScope"));
    // A fatal check, as the action is what the rest of the test depends on.
    ASSERT_EQ(open.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    open.trigger();
    QCoreApplication::processEvents();
    scope::TFormGraficoScope* scope = window().ScopeForm.get();
    ASSERT_NE(scope, nullptr);

    // 1. Record 50 polls, mark the next one, stop and save.
    recordWithMarker(*scope);
    // The file must be saved from a stopped run, or more samples could follow the ones compared
    // below.
    ASSERT_FALSE(scope->Running());
    const QString path = data_.filePath(QStringLiteral("Acquisitions/e2e.mlx"));
    dialogs_.answerSaveFile(path);
    scope->ButtonSaveFile->click();
    const scope::AcquisitionReadResult read = scope::ReadAcquisitionFile(path);
    ASSERT_TRUE(read) << read.reason;
    const scope::AcquisitionModel& recorded = read.model;

    // 2. Load it: the engine speed in thousands at its times, one marker bar, navigation on.
    dialogs_.answerOpenFile(path);
    scope->ButtonLoadFile->click();
    // The trace list and the list of names run in parallel, so an index found in one is used in
    // the other; indexOf gives -1 for a name that is not there.
    const qsizetype rpmIndex = scope->TraceNames.indexOf(QStringLiteral("P001"));
    ASSERT_GE(rpmIndex, 0);
    const scope::TZulLineSeries& rpm = *scope->TraceList()[std::size_t(rpmIndex)];
    struct Point {
        double seconds;
        std::int32_t value;
    };
    // The expected curve is built from the file, not from the window, so the comparison checks the
    // load itself.
    std::vector<Point> recordedRpm;
    for (std::size_t sample = 0; sample < recorded.sampleCount(); ++sample) {
        for (const scope::AcquisitionEntry& entry : recorded.entriesOf(sample)) {
            // A sample without an entry for channel 1 adds no point, so the curve may have fewer
            // points than the file has samples. Times are in milliseconds in the file and in
            // seconds on the chart.
            if (entry.channel == 1)
                recordedRpm.push_back({recorded.timeOf(sample) * 0.001, entry.value});
        }
    }
    ASSERT_GE(recordedRpm.size(), 2u);
    ASSERT_EQ(rpm.Series.Count(), int(recordedRpm.size()));
    for (std::size_t i = 0; i < recordedRpm.size(); ++i) {
        EXPECT_DOUBLE_EQ(rpm.Series.X(int(i)), recordedRpm[i].seconds) << i;
        // The chart shows thousands: a recorded value of 1500 is drawn at 1.5.
        EXPECT_DOUBLE_EQ(rpm.Series.Y(int(i)), recordedRpm[i].value / 1000.0) << i;
    }
    // The single recorded marker puts one point in each of the two marker series.
    EXPECT_EQ(scope->SeriesMarkersPos->Count(), 1);
    EXPECT_EQ(scope->SeriesMarkersNeg->Count(), 1);
    EXPECT_TRUE(scope->component(QStringLiteral("ButtonNextMarker"))->isEnabled());
    EXPECT_TRUE(scope->component(QStringLiteral("ButtonPrevMarker"))->isEnabled());

    // 3. The cursors on, a click at a recorded sample: the legend tells its engine speed.
    scope->CheckCursori->click();
    scope::ScopeChart& chart = *scope->ChartDrt;
    // The 51 polls span about 5 seconds, so a fixed range of 0 to 6 keeps the whole recording on
    // the chart. The immediate replot brings the layout up to date before the click position is
    // computed from it.
    chart.SetRange(scope::ScopeChart::Axis::Bottom, 0, 6);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    // A point from the middle of the recording lies well away from both edges of the plot.
    const Point& clicked = recordedRpm[recordedRpm.size() / 2];
    // The x is the pixel of the sample's time, rounded to a whole one; the y is just the middle of
    // the plot and not the height of the curve.
    QTest::mouseClick(&chart, Qt::LeftButton, {},
                      QPoint(int(std::lround(chart.xAxis->coordToPixel(clicked.seconds))),
                             chart.axisRect()->center().y()));
    // The legend gives the recorded value itself: a point drawn at 1.5 reads "1500 rpm".
    EXPECT_EQ(rpm.Series.Title(), rpm.Title + QStringLiteral(" (") +
                                      QString::number(clicked.value) + QStringLiteral(" rpm)"));

    // 4. Utilities, convert: the text beside the file, a row per sample.
    dialogs_.answerOpenFile(path).answerMessage(MessageAnswer::Ok);
    scope->findChild<QAction*>(QStringLiteral("MenuXlmToExcel"))->trigger();
    EXPECT_EQ(scope->findChild<QAction*>(QStringLiteral("MenuXlmToExcel"))->text(),
              program_->translator->GetString(texts::scopeWindow::kConvertToSpreadsheet, 0));
    EXPECT_EQ(dialogs_.shown().back().text,
              program_->translator->GetString(texts::scopeWindow::kConversionCompleted, 0));
    // The text file keeps the folder and base name of the acquisition and takes the extension
    // .xls.
    QFile converted(data_.filePath(QStringLiteral("Acquisitions/e2e.xls")));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    const QByteArray text = converted.readAll();
    ASSERT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count("\r\n"), text.count('\n')) << "every line ends with CR LF";
    // Dropping the final newline before the split avoids an empty last line: "a\r\nb\r\n" becomes
    // "a\nb" and gives 2 lines. With 52 samples the file has 5 + 52 = 57 lines.
    const QList<QByteArray> lines = QByteArray(text).replace("\r\n", "\n").chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 5 + qsizetype(recorded.sampleCount()))
        << "5 head lines and every sample, the closing one too";
    EXPECT_TRUE(lines[2].endsWith("Veichle Type --> xxx"));
    EXPECT_TRUE(lines[4].startsWith("Time\tRPM\t"));
    // The first column is the sample's time in milliseconds, as stored and not scaled to seconds;
    // the tab makes sure that the whole number is compared.
    EXPECT_TRUE(lines.back().startsWith(
        QByteArray::number(recorded.timeOf(recorded.sampleCount() - 1)) + '\t'));

    // 5. Step to the marker, then run again: nothing of the loaded chart remains.
    scope->component<controls::TButtonImage>(QStringLiteral("ButtonNextMarker"))->click();
    // The marker cursor must be active here, or finding it inactive after the new run would prove
    // nothing.
    ASSERT_TRUE(scope->MarkersMarker->Active());
    scope->ButtonRunStop->click();
    ASSERT_TRUE(scope->Running());
    pollTick();
    EXPECT_EQ(scope->SeriesMarkersPos->Count(), 0);
    EXPECT_EQ(scope->SeriesMarkersNeg->Count(), 0);
    EXPECT_FALSE(scope->MarkersMarker->Active());
    EXPECT_EQ(scope->MarkersMarker->Count(), 0);
    // Stops the second run so that the fixture is not taken down with a recording in progress.
    scope->ButtonRunStop->click();
}

// An OBD emulator of type 11 as the folder's module, and the catalogue entry of its model
// recorded as a catalogue run leaves it: the module itself passes that entry's comparison, so
// only the file's header can refuse the file.
class DemoObdFile : public DemoFileCommands, public ::testing::WithParamInterface<ObdCase> {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which starts the program and connects to the module
        // described in this folder.
        data_.writeFile(QStringLiteral("ProtoZulSim.json"),
                        QByteArrayLiteral("{\"module\": {\"type\": 11, \"firmware\": 5}}"));
        DemoFileCommands::SetUp();
        TSerialDataModule& serial = *program_->serialDataModule;
        ASSERT_EQ(serial.Identity.FirmwareVersion, kObdFirmware);
        // Set after the connection, so that connecting cannot overwrite them. Version 9 is above
        // the module's firmware 5, which leaves the file's own header to decide the outcome.
        serial.ImageModelIndex = 2;
        serial.ImageVersion = 9;
        serial.ImageSubType = 0;
    }
};

TEST_P(DemoObdFile, TheFilesHeaderIsComparedWithTheModule) {
    const ObdCase& c = GetParam();
    const QString file = data_.filePath(QStringLiteral("File/Tipo283_008.obd"));
    // Each case writes its image to the same path, properly encrypted, so decryption succeeds and
    // the header is reached.
    ASSERT_TRUE(
        saveEncryptedFile(QByteArray::fromStdString(testing_support::imageText(c.image)), file));
    // The list of shown dialogs keeps growing over the test, so the count is compared with its
    // value before the command.
    const std::size_t before = dialogs_.shown().size();
    dialogs_.answerOpenFile(file).answerMessage(MessageAnswer::Ok);
    window().action(QStringLiteral("ActionProgramma"))->trigger();
    QCoreApplication::processEvents();

    // Two more entries are the file dialog and one refusal; a further question or an error after
    // it would make three.
    ASSERT_EQ(dialogs_.shown().size(), before + 2u);
    EXPECT_EQ(dialogs_.shown().back().text, program_->translator->GetString(c.refusal, 0));
    EXPECT_EQ(program_->serialDataModule->Identity.FirmwareVersion, kObdFirmware)
        << "nothing written";
}

// The first image is newer than firmware 5 but made for type 12, so the type alone refuses it. The
// second has the module's type 11, and its version 3 is below 5.
INSTANTIATE_TEST_SUITE_P(Images, DemoObdFile,
                         ::testing::Values(ObdCase{"ForAnotherType",
                                                   {.type = 12, .version = 8},
                                                   texts::mainWindow::kNoSuitableFirmware},
                                           ObdCase{"Older",
                                                   {.type = 11, .version = 3},
                                                   texts::mainWindow::kOlderFirmwareRefused}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
