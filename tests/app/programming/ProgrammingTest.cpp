/*
 * Runs the programming command of the main window against a simulated module and checks which
 * calls reach the module, in what order, and what the user sees. The helper class sets up the
 * window for a module profile, writes encrypted image files, queues the dialog answers and runs
 * the command. The tests then read its call log, its recorded progress steps and the dialogs
 * shown. Parameter tables vary the module kind, the image, the answer given and the call that
 * fails.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/main/StatusBarPanels.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/link/protocol/CommandWord.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/values/TZulNumber.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/ProgrammingImages.h"

namespace {

using platform::MessageAnswer;
using protozul::Operation;
using testing_support::ImageFields;

// What the busy panel showed while the progress bar moved: each text with its last position.
struct Step {
    QString text;
    int progress;
    bool operator==(const Step&) const = default;
};

// The main window on a module of the type, with the resource pack and firmware files in the
// data folder.
class Programming {
public:
    // The window exists once `on` is built, so its parts can be looked up in the body. The pack is
    // copied before a command runs, because the boot loaders are taken from it.
    explicit Programming(protozul::Profile profile) : on(std::move(profile)) {
        QFile::copy(QStringLiteral(VELMOR_RESOURCE_PACK_DIR "/Resources.rcc"),
                    on.under.dataFolder() + QStringLiteral("Resources.rcc"));
        auto* bar = window().component<QProgressBar>(QStringLiteral("ProgressBarLoad"));
        auto* text = window().component<QLabel>(QStringLiteral("LabelWaitProg"));
        // The connection keeps `this`, so the object has to stay at its address; the tests build
        // it in place and do not copy or move it.
        QObject::connect(bar, &QProgressBar::valueChanged, [this, bar, text](int value) {
            // Changes made while neither the panel nor the window is visible are left out, as a
            // user would not see them.
            if (!bar->parentWidget()->isVisible() && !window().isVisible())
                return;
            // Values that follow each other under one text are folded into one step: T48 at 10,
            // T48 at 80 and T49 at 30 leave T48 with 80 and T49 with 30.
            if (steps.empty() || steps.back().text != text->text())
                steps.push_back({text->text(), value});
            else
                steps.back().progress = value;
        });
    }

    // Forwards to the window that `on` owns, so the reference lasts as long as this object.
    app::TFormMain& window() { return on.window(); }
    protozul::CallLog& log() { return on.log(); }

    // An encrypted firmware file of the image in the data folder's File folder.
    QString imageFile(const ImageFields& fields, const QString& name = QStringLiteral("fw.ktp")) {
        // A second image under the same name replaces the first, so a test that needs two files
        // has to name them.
        const QString path = on.under.dataFolder() + QStringLiteral("File/") + name;
        // Not a fatal check, because a fatal one can be used only in a function that returns
        // nothing.
        EXPECT_TRUE(
            saveEncryptedFile(QByteArray::fromStdString(testing_support::imageText(fields)), path));
        return path;
    }
    // Chooses the file and answers the message that follows with `then`.
    void program(const QString& path, std::optional<MessageAnswer> then = std::nullopt) {
        // Queued before the command runs, since the command opens its dialogs before it returns.
        on.under.dialogs.answerOpenFile(path);
        if (then)
            on.under.dialogs.answerMessage(*then);
        // Calls the handler directly with the action as its sender, which does not depend on the
        // action being enabled.
        window().ActionProgrammaExecute(window().action(QStringLiteral("ActionProgramma")));
        // Delivers what the command left in the event queue, so that the checks see the final
        // state.
        WindowOnModule::deliver();
    }

    // Reduces the log to the calls of the programming sequence, in their order.
    std::vector<Operation> writes() {
        // Identification leaves programming mode too; only the sequence's own exit counts.
        std::vector<Operation> calls;
        // Tells whether an enter call is still open. For a log of normal, enter, program, normal
        // the result is enter, program, normal: the first normal finds the flag false and is
        // dropped.
        bool programmingMode = false;
        for (const protozul::Call& call : log().calls()) {
            const Operation op = call.operation;
            if (op == Operation::ProgramFirmware || op == Operation::ProgramFirmwareAlt ||
                op == Operation::EnterProgrammingMode ||
                (op == Operation::EnterNormalMode && programmingMode))
                calls.push_back(op);
            // Updated after the call has been judged, so the exit that closes programming mode is
            // itself still counted.
            if (op == Operation::EnterProgrammingMode || op == Operation::EnterNormalMode)
                programmingMode = op == Operation::EnterProgrammingMode;
        }
        return calls;
    }
    // Both forms of identification count alike. One belongs to the command or the connection, and
    // a second shows that the module was read again.
    std::size_t identifications() {
        return log().of(Operation::IdentifyOnPort).size() + log().of(Operation::Identify).size();
    }
    // Writes of the parameter `name` or of the customer code by address.
    std::size_t customerWrites(const char16_t* name) {
        // Counts writes by address whatever their address is; a name that finds no value leaves
        // the result at this number.
        std::size_t writes = log().of(Operation::WriteByAddress).size();
        // Single writes are matched by the value's serial code, so writes of other parameters do
        // not count.
        if (const TZulSerialData* value = on.serial().Value(name))
            for (const protozul::Call& call : log().of(Operation::WriteSingle))
                writes += call.code == value->SerialCode() ? 1 : 0;
        return writes;
    }
    // File dialogs are left out, so a test can compare the messages alone, in the order in which
    // they appeared.
    std::vector<QString> messages() {
        std::vector<QString> texts;
        for (const auto& shown : on.under.dialogs.shown())
            if (shown.kind == testing_support::ScriptedDialogs::Kind::Message)
                texts.push_back(shown.text);
        return texts;
    }

    WindowOnModule on;
    std::vector<Step> steps;
};

// Short names that keep the expected call sequences in the tables readable.
constexpr Operation kWrite = Operation::ProgramFirmware;
constexpr Operation kOn = Operation::EnterProgrammingMode;
constexpr Operation kOff = Operation::EnterNormalMode;

// One module, the image offered to it and what must come of it.
struct SequenceCase {
    const char* name;
    protozul::Profile profile;
    ImageFields image;
    // The expected calls in order, as Programming::writes() reports them.
    std::vector<Operation> writes;
    // The busy texts expected, limited to T48, T49 and T50.
    std::vector<QString> texts;
    QString line;
    // The parameter that carries the customer code; where it finds no value, writes by address are
    // what is counted.
    const char16_t* customerValue;
    std::size_t customerWrites;

    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class ProgrammingSequence : public ::testing::TestWithParam<SequenceCase> {};

// The module starts with firmware 7 and the images have version 8, so no question about an equal
// or older version comes up and no answer is queued.
TEST_P(ProgrammingSequence, WritesInItsOrderThenRestoresTheCustomerAndRereads) {
    const SequenceCase& c = GetParam();
    Programming p(c.profile);
    // The window has to be visible, or the progress steps would not be recorded.
    p.window().show();
    p.program(p.imageFile(c.image));

    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(p.writes(), c.writes);
    std::vector<QString> texts;
    for (const Step& step : p.steps) {
        // Other texts appear while the module is identified and read; they are not part of the
        // write sequence.
        if (step.text != QStringLiteral("T48") && step.text != QStringLiteral("T49") &&
            step.text != QStringLiteral("T50"))
            continue;
        texts.push_back(step.text);
        // Each write text must have taken the bar beyond its middle, so a phase that merely shows
        // its text does not pass.
        EXPECT_GT(step.progress, 50) << step.text.toStdString();
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(p.window().StatusBarMain().PanelText(1), c.line);
    EXPECT_EQ(p.customerWrites(c.customerValue), c.customerWrites);
    EXPECT_EQ(p.identifications(), 2u) << "programming, then the re-read";
    const auto& sleeps = p.on.under.clock.sleeps();
    // Exactly one pause of 500 ms is expected in each case, the one without writes included. The
    // clock is a fake, so the pause is recorded.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(500)), 1);
    EXPECT_FALSE(p.window().Busy);
    EXPECT_FALSE(p.window().component(QStringLiteral("PanelAttesa"))->isVisible());
}

// A module of type 34, subtype 3, with TIPO_VARIATORE set to 3. The tables use it as the kind to
// which neither an image nor a customer code is written.
protozul::Profile quillo() {
    protozul::Profile profile = moduleProfile(34, 3);
    const std::int32_t raw[] = {3};
    // The call returns a true value when it fails, so false is the good result.
    EXPECT_FALSE(protozul::setEntryValues(profile, "TIPO_VARIATORE", raw));
    return profile;
}

// From normal mode, type 40 takes the loader under T48, the image under T49, and a last write in
// programming mode under T50. Started from its boot loader, of kind 5 or 3, it needs no loader, so
// the first write and T48 fall away. Type 60 needs programming mode alone, with one write. In the
// last row nothing is written and the line stays at V: 7.
INSTANTIATE_TEST_SUITE_P(
    Modules, ProgrammingSequence,
    ::testing::Values(SequenceCase{"LoaderFirst",
                                   moduleProfile(40, 0),
                                   {.type = 40, .version = 8},
                                   {kWrite, kWrite, kOn, kWrite, kOff},
                                   {QStringLiteral("T48"), QStringLiteral("T49"),
                                    QStringLiteral("T50")},
                                   QStringLiteral("Drevo - Zul307N    V: 8"),
                                   u"",
                                   1},
                      SequenceCase{"FromItsBootLoader",
                                   moduleProfile(40, 0, {4}, 5),
                                   {.type = 40, .version = 8},
                                   {kWrite, kOn, kWrite, kOff},
                                   {QStringLiteral("T49"), QStringLiteral("T50")},
                                   QStringLiteral("Drevo - Zul307N    V: 8"),
                                   u"",
                                   1},
                      SequenceCase{"FromABootLoaderOfKind3",
                                   moduleProfile(40, 0, {4}, 3),
                                   {.type = 40, .version = 8},
                                   {kWrite, kOn, kWrite, kOff},
                                   {QStringLiteral("T49"), QStringLiteral("T50")},
                                   QStringLiteral("Drevo - Zul307N    V: 8"),
                                   u"",
                                   1},
                      SequenceCase{"ProgrammingModeOnly",
                                   moduleProfile(60, 1),
                                   {.type = 60, .subType = 1, .version = 8},
                                   {kOn, kWrite, kOff},
                                   {QStringLiteral("T49")},
                                   QStringLiteral("Tessic - Zul313N   V: 8.0   P: 1"),
                                   u"Cliente313N",
                                   1},
                      SequenceCase{"NeverWritten",
                                   quillo(),
                                   {.type = 34, .subType = 3, .version = 8},
                                   {},
                                   {},
                                   QStringLiteral("Quillo - Zul312N-03 (Sequential)   V: 7"),
                                   u"",
                                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every firmware image the resource packs hold, programmed from a file of its own bytes on the
// module it was made for (firmware 0, or 12 for type 60, as the packs' manifest says), and the
// US level emulator, whose loader the packs hold, with an image of its type.
struct PackedCase {
    // Names the test in the output, so it must be unique in the table and hold just letters and
    // digits.
    const char* name;
    std::uint8_t type;
    std::uint8_t subType;
    int resource;  // 0: an image made for the type
    // The pack's base name; a row that gives none uses the pack that Programming has already
    // copied.
    const char* pack = "Resources";

    friend void PrintTo(const PackedCase& c, std::ostream* os) { *os << c.name; }
};

class PackedImage : public ::testing::TestWithParam<PackedCase> {};

// Passes if the program's own checks accept the packed image for that module and the whole
// sequence ends with result 0.
TEST_P(PackedImage, IsWrittenAndTheCustomerCodeGoesBack) {
    const PackedCase& c = GetParam();
    protozul::Profile profile = moduleProfile(c.type, c.subType);
    profile.identity.firmware = c.type == 60 ? 12 : 0;
    Programming p(std::move(profile));
    const QString pack = QString::fromLatin1(c.pack);
    // A copy does not replace an existing file, so for the default pack this changes nothing; it
    // matters for the rows that name another pack.
    QFile::copy(QStringLiteral(VELMOR_RESOURCE_PACK_DIR "/") + pack + QStringLiteral(".rcc"),
                p.on.under.dataFolder() + pack + QStringLiteral(".rcc"));
    QString path;
    // The packed image is taken out in plain form and encrypted again into a file of its own, so
    // the command reads it the way it reads a file chosen by the user.
    if (c.resource) {
        DataBlock image;
        // The pack is asked for under a .dll name, while the file placed in the folder ends in
        // .rcc.
        ASSERT_TRUE(
            p.on.serial().LoadEncryptedResource(c.resource, &image, pack + QStringLiteral(".dll")));
        path = p.on.under.dataFolder() + QStringLiteral("File/packed.ktp");
        ASSERT_TRUE(saveEncryptedFile(image.plain(), path));
    } else {
        // Version 1 is above the firmware 0 set for this module, so the image is neither the same
        // version nor an older one.
        path = p.imageFile({.type = c.type, .subType = c.subType, .version = 1});
    }
    p.window().show();
    p.program(path);

    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(p.messages().empty()) << p.messages().front().toStdString();
    EXPECT_EQ(p.window().ProgrammingResult, 0);
    // Result 0 alone would also fit a module that is skipped, so the log must show that something
    // was written.
    EXPECT_FALSE(p.writes().empty());
}

// Type 60 appears with four subtypes, each with an image of its own. The level emulator has
// resource 0 and so takes the image made in the test.
INSTANTIATE_TEST_SUITE_P(
    Packs, PackedImage,
    ::testing::Values(PackedCase{"Timing0", 60, 0, 20000}, PackedCase{"Timing1", 60, 1, 20001},
                      PackedCase{"Timing2", 60, 2, 20002}, PackedCase{"Timing5", 60, 5, 20005},
                      PackedCase{"Pressure1", 89, 1, 20008}, PackedCase{"Pressure2", 89, 2, 20009},
                      PackedCase{"Level", 99, 0, 20010}, PackedCase{"Type40", 40, 0, 21001},
                      PackedCase{"Type70", 70, 0, 21301}, PackedCase{"Type21", 21, 0, 21601},
                      PackedCase{"Type47", 47, 0, 21901}, PackedCase{"Type76", 76, 0, 22201},
                      PackedCase{"UsLevel", 95, 0, 0}, PackedCase{"Obd83", 83, 0, 22701, "Vivera"},
                      PackedCase{"Obd82", 82, 0, 22801, "Vivera"},
                      PackedCase{"Obd81", 81, 0, 22901, "Vivera"},
                      PackedCase{"Obd84", 84, 0, 23001, "Vivera"}),
    [](const auto& info) { return std::string(info.param.name); });

// What keeps watching a module: both status polls and the connection watchdog.
struct Watchers {
    bool serialPoll;
    bool levelPoll;
    bool watchdog;
    // Lets the whole state be compared at once, before, during and after the writes.
    bool operator==(const Watchers&) const = default;
    // Spells the three flags out, so a failure shows which of them kept running or was not started
    // again.
    friend void PrintTo(const Watchers& w, std::ostream* os) {
        *os << "serial poll " << w.serialPoll << ", level poll " << w.levelPoll << ", watchdog "
            << w.watchdog;
    }
};

// A module and an image newer than its firmware, so that the command writes without asking.
struct WatchedCase {
    const char* name;
    protozul::Profile profile;
    ImageFields image;

    friend void PrintTo(const WatchedCase& c, std::ostream* os) { *os << c.name; }
};

class ProgrammingWatchedModule : public ::testing::TestWithParam<WatchedCase> {};

// No poll tick or watchdog tick may reach the module in the middle of its writes.
TEST_P(ProgrammingWatchedModule, NothingWatchesDuringTheWritesAndAllAsBeforeAfterwards) {
    const WatchedCase& c = GetParam();
    Programming p(c.profile);
    p.window().show();
    // Reads the three timers afresh at each call, so the same function serves before, during and
    // after the writes.
    const auto watchers = [&p] {
        return Watchers{p.on.under.serialTimer->isActive(), p.on.under.levelTimer->isActive(),
                        p.window().TimerConnectionVerify().isActive()};
    };
    // Connecting is what starts the polls and the watchdog; without it there would be nothing to
    // stop.
    p.window().ActionConnectExecute(nullptr);
    WindowOnModule::deliver();
    const Watchers before = watchers();
    // With the serial poll not running, the checks for stopped timers below would pass without
    // proving anything.
    ASSERT_TRUE(before.serialPoll);
    std::vector<Watchers> duringWrites;
    QObject::connect(p.window().component<QProgressBar>(QStringLiteral("ProgressBarLoad")),
                     &QProgressBar::valueChanged, [&] {
                         // The bar moves outside the command's busy time too, when the timers may
                         // run, so those moments are not sampled.
                         if (p.window().Busy)
                             duringWrites.push_back(watchers());
                     });

    p.program(p.imageFile(c.image));

    EXPECT_TRUE(p.messages().empty());
    // A write and at least one sample are required first, since a loop over an empty list would
    // pass.
    ASSERT_FALSE(p.log().of(Operation::ProgramFirmware).empty());
    ASSERT_FALSE(duringWrites.empty());
    for (const Watchers& during : duringWrites)
        EXPECT_EQ(during, (Watchers{false, false, false}));
    // Compared with the state before and not with fixed values, because the two polls need not
    // both run for a module.
    EXPECT_EQ(watchers(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ProgrammingWatchedModule,
    ::testing::Values(WatchedCase{"Timing", moduleProfile(60, 1),
                                  ImageFields{.type = 60, .subType = 1, .version = 8}},
                      WatchedCase{"Pressure", moduleProfile(89, 1),
                                  ImageFields{.type = 89, .subType = 1, .version = 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// A module of type 40, the programming call that fails and how far the sequence gets.
struct FailureCase {
    const char* name;
    protozul::Profile profile;
    // Counts programming calls from 1, so 2 is the image that follows the loader.
    std::size_t failingWrite;
    std::vector<Operation> writes;
    // The boot loader flag expected after the failure, which is the state in which the module
    // started.
    bool bootLoaderMode;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class ProgrammingFailure : public ::testing::TestWithParam<FailureCase> {};

// The failure code must come through unchanged, in the message and in ProgrammingResult, and the
// steps that follow a good write must not take place.
TEST_P(ProgrammingFailure, ReportsTheWritesCodeAndLeavesTheWindowAsItWas) {
    const FailureCase& c = GetParam();
    Programming p(c.profile);
    const QString file = p.imageFile({.type = 40, .version = 8});
    // Connecting first gets the polls and the watchdog going, so that the checks after the failure
    // cover their state.
    p.window().ActionConnectExecute(nullptr);
    WindowOnModule::deliver();
    // 17 is just a recognisable value; the simulated module returns it from the chosen call.
    p.on.module().failProgrammingCall(c.failingWrite, 17);
    // Drops the calls made by connecting, so the counts below belong to the command alone.
    p.log().clear();
    p.program(file, MessageAnswer::Ok);

    EXPECT_EQ(p.messages(), std::vector<QString>{QStringLiteral("T42 , code (17)")});
    EXPECT_EQ(p.on.under.dialogs.shown().back().caption, p.window().windowTitle());
    EXPECT_EQ(p.window().ProgrammingResult, 17);
    EXPECT_EQ(p.writes(), c.writes);
    EXPECT_FALSE(p.window().Busy);
    EXPECT_EQ(p.on.serial().Identity.BootloaderMode, c.bootLoaderMode);
    // Both modules are left with refreshing off, while the watchdog below is running again.
    EXPECT_FALSE(p.on.serial().RefreshEnabled());
    EXPECT_FALSE(p.on.under.level->RefreshEnabled());
    EXPECT_TRUE(p.window().TimerConnectionVerify().isActive());
    // The customer code goes back after a complete write; here the sequence broke off before that.
    EXPECT_EQ(p.customerWrites(u""), 0u);
    EXPECT_EQ(p.identifications(), 1u) << "no re-read";
}

// The sequence stops at the failing call: 1 leaves one write and 2 leaves two. When call 3 fails,
// the exit from programming mode still follows, so the module is not left in that mode. The last
// row starts in its boot loader, so its first write is already the image.
INSTANTIATE_TEST_SUITE_P(
    Writes, ProgrammingFailure,
    ::testing::Values(
        FailureCase{"Loader", moduleProfile(40, 0), 1, {kWrite}, false},
        FailureCase{"ImageAfterLoader", moduleProfile(40, 0), 2, {kWrite, kWrite}, false},
        FailureCase{
            "ProgrammingMode", moduleProfile(40, 0), 3, {kWrite, kWrite, kOn, kWrite, kOff}, false},
        FailureCase{"InItsBootLoader", moduleProfile(40, 0, {4}, 5), 1, {kWrite}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The check says the image needs a newer program: the command refuses it and writes nothing.
TEST(ProgrammingRefusal, AnImageForANewerProgramIsNotWritten) {
    Programming p(moduleProfile(60, 1));
    // The type, subtype and version suit the module, so the minimum program version is the one
    // reason to refuse the image.
    const QString file = p.imageFile({.type = 60, .subType = 1, .version = 8, .minimumHigh = 250});
    p.program(file, MessageAnswer::Ok);

    EXPECT_EQ(p.messages(), std::vector<QString>{QStringLiteral("T42 , code (-216)")});
    EXPECT_EQ(p.on.under.dialogs.shown().back().icon, platform::MessageIcon::Stop);
    // The check's own code stays in ProgrammingResult, so a refusal can be told from a failed
    // write.
    EXPECT_EQ(p.window().ProgrammingResult, -216);
    EXPECT_TRUE(p.log().of(Operation::ProgramFirmware).empty());
    EXPECT_EQ(p.customerWrites(u"Cliente313N"), 0u);
    // One identification is the command's own look at the module; a refused image is not followed
    // by a second.
    EXPECT_EQ(p.identifications(), 1u);
}

// A module, an image that raises a question, the user's answer and what follows from it.
struct AnswerCase {
    const char* name;
    protozul::Profile profile;
    ImageFields image;
    MessageAnswer answer;
    QString question;
    std::size_t identifications;
    std::size_t writes;

    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class ProgrammingQuestion : public ::testing::TestWithParam<AnswerCase> {};

// The expected question must be the single message, so neither answer may lead to a further one.
TEST_P(ProgrammingQuestion, DecidesTheWriteAndTheReread) {
    const AnswerCase& c = GetParam();
    Programming p(c.profile);
    const QString file = p.imageFile(c.image);
    p.on.under.dialogs.answerOpenFile(file).answerMessage(c.answer);
    p.window().ActionProgrammaExecute(nullptr);
    WindowOnModule::deliver();

    ASSERT_EQ(p.messages(), std::vector<QString>{c.question});
    EXPECT_EQ(p.on.under.dialogs.shown().back().caption, QStringLiteral("T59"));
    // Counts plain programming calls; the same version on type 60 gives one after Yes and none
    // after No.
    EXPECT_EQ(p.log().of(Operation::ProgramFirmware).size(), c.writes);
    EXPECT_EQ(p.identifications(), c.identifications);
}

// The modules hold firmware 7, so version 7 is the same and 6 is older. After No to the same
// version the module is identified once. After No to an older emulator image it is identified
// twice, so the re-read takes place although nothing was written.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProgrammingQuestion,
    ::testing::Values(AnswerCase{"SameVersionNo", moduleProfile(60, 1),
                                 ImageFields{.type = 60, .subType = 1, .version = 7},
                                 MessageAnswer::No, QStringLiteral("T45"), 1, 0},
                      AnswerCase{"SameVersionYes", moduleProfile(60, 1),
                                 ImageFields{.type = 60, .subType = 1, .version = 7},
                                 MessageAnswer::Yes, QStringLiteral("T45"), 2, 1},
                      AnswerCase{"OlderEmulatorNo", moduleProfile(89, 1),
                                 ImageFields{.type = 89, .subType = 1, .version = 6},
                                 MessageAnswer::No, QStringLiteral("T283"), 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks which folder and filter the file dialog opens with; both dialogs are cancelled, so no
// firmware is involved.
TEST(ProgrammingCommand, TheDialogKeepsAFolderInsideTheFirmwareFolder) {
    Programming p(moduleProfile(89, 11));
    const QString inside = p.on.under.dataFolder() + QStringLiteral("File/old");
    // The folder is really created, so the dialog is given one that exists.
    QDir().mkpath(inside);
    // One cancelled dialog for each of the two runs of the command.
    p.on.under.dialogs.answerOpenFile(std::nullopt).answerOpenFile(std::nullopt);
    p.window().OpenDialogFW.initialFolder = inside;
    p.window().ActionProgrammaExecute(nullptr);
    // In lower case the path no longer matches the spelling of the firmware folder, so it counts
    // as outside and the dialog falls back to that folder.
    p.window().OpenDialogFW.initialFolder = inside.toLower();
    p.window().ActionProgrammaExecute(nullptr);

    const auto& shown = p.on.under.dialogs.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].file.initialFolder, inside);
    // Type 89 with subtype 11 opens on filter 6, as the filter rules say.
    EXPECT_EQ(shown[0].file.filterIndex, 6);
    EXPECT_EQ(shown[1].file.initialFolder, p.on.under.dataFolder() + QStringLiteral("File"));
}

// The file ends the command at decryption, before the module's timers come into play.
TEST(ProgrammingCommand, AnUndecryptableFileEndsTheCommandWithoutTouchingThePolls) {
    Programming p(moduleProfile(60, 1));
    const QString file = p.on.under.dataFolder() + QStringLiteral("File/plain.ktp");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // Written directly and not through the encrypting writer, so the content cannot be decrypted.
    plain.write("S0 not encrypted");
    // Closing flushes the text to disk before the command opens the same file.
    plain.close();
    p.on.under.dialogs.answerOpenFile(file).answerMessage(MessageAnswer::Ok);
    p.window().ActionProgrammaExecute(nullptr);

    ASSERT_EQ(p.messages(), std::vector<QString>{QStringLiteral("T41")});
    EXPECT_EQ(p.on.under.dialogs.shown().back().caption, QStringLiteral("T30"));
    // This test did not connect, so the watchdog was not running, and the failed command must not
    // start it.
    EXPECT_FALSE(p.window().TimerConnectionVerify().isActive());
}

// No catalogue values are set for the module, so there is nothing to compare with, and the image
// is refused although its type fits.
TEST(ProgrammingCommand, AnObdEmulatorBeforeAnyCatalogueRunIsRefused) {
    Programming p(moduleProfile(11, 0));
    p.program(p.imageFile({.type = 11, .version = 8}, QStringLiteral("fw.obd")), MessageAnswer::Ok);
    EXPECT_EQ(p.messages(), std::vector<QString>{QStringLiteral("T58")});
    // The first entry is the file dialog, and type 11 opens it on the filter for .obd files.
    EXPECT_EQ(p.on.under.dialogs.shown().front().file.filterIndex, 2);
    EXPECT_TRUE(p.log().of(Operation::ProgramFirmware).empty());
}

TEST(ProgrammingCommand, NoModuleOpensNoDialog) {
    Programming p(moduleProfile(60, 1, {9}));
    // No file answer is queued, because the command has to stop with its message before it asks
    // for a file.
    p.on.under.dialogs.answerMessage(MessageAnswer::Ok);
    p.window().ActionProgrammaExecute(nullptr);
    EXPECT_EQ(p.messages(), std::vector<QString>{QStringLiteral("T222")});
}

// One module kind, the way its customer code is written and the result expected from
// RestoreCustomerCode.
struct CustomerCase {
    const char* name;
    protozul::Profile profile;
    bool obd;
    // The value whose write carries the code; null for a write by command word `cmd`.
    const char16_t* value;
    // The call that must carry the code; kNone marks a kind for which no write is expected.
    Operation operation;
    std::uint32_t cmd;
    // 0 on success or when nothing has to be written, -232 when the module refuses the write and
    // -201 when the link cannot be opened.
    int result;
    bool failWrite = false;
    bool refuseLink = false;

    friend void PrintTo(const CustomerCase& c, std::ostream* os) { *os << c.name; }
};

class CustomerCode : public ::testing::TestWithParam<CustomerCase> {};

// Calls RestoreCustomerCode directly, without programming an image first, so its result and its
// single write can be checked alone.
TEST_P(CustomerCode, GoesBackThroughTheWriteOfTheModuleKind) {
    const CustomerCase& c = GetParam();
    Programming p(c.profile);
    p.window().ActionConnectExecute(nullptr);
    WindowOnModule::deliver();
    TZulSerialData* number = nullptr;
    if (c.value) {
        // The value may belong to the serial module or to the level module, so both are searched
        // in this order.
        number = p.on.serial().Value(c.value);
        if (!number)
            number = p.on.under.level->Value(c.value);
        ASSERT_TRUE(number);
    }
    if (c.failWrite) {
        // A write by value fails on the value's serial code, and a write by command word on the
        // code derived from that word. The address fault below covers the kind that writes by
        // address.
        p.on.module().faults().failCode(
            number ? number->SerialCode() : protocol::unpagedCode(c.cmd),
            protozul::Direction::Write);
        p.on.module().faults().failAddress(0, protozul::Direction::Write);
    }
    if (c.refuseLink) {
        // The link is closed first and then refused, so the function has to open it again and
        // cannot.
        p.on.serial().Disconnect(false);
        p.on.module().refuseOpenLink(true);
    }
    // Connecting reads and may write, so the log is emptied to leave just the calls of the
    // restore.
    p.log().clear();

    EXPECT_EQ(p.window().RestoreCustomerCode(42, c.obd), c.result);

    const std::vector<protozul::Call> writes = p.log().of(c.operation);
    // Here the operation under test says nothing, so both kinds of write are checked to be absent
    // and the remaining checks are skipped.
    if (c.refuseLink || c.operation == Operation::Create) {
        EXPECT_TRUE(p.log().of(Operation::WriteSingle).empty());
        EXPECT_TRUE(p.log().of(Operation::WriteByAddress).empty());
        return;
    }
    // One write is expected in the refused rows too, so a refusal is not followed by another try.
    ASSERT_EQ(writes.size(), 1u);
    // The code is the last value of the call, whichever form the write takes.
    EXPECT_EQ(writes.front().values.back(), 42);
    if (number)
        EXPECT_EQ(writes.front().code, number->SerialCode());
    else
        EXPECT_EQ(writes.front().cmd, c.cmd);
}

// A module of type 13, used in the rows that write the code by command word.
protozul::Profile obdEmulator() {
    return moduleProfile(13, 0);
}

// Short names for the two forms of write used in the table.
constexpr Operation kSingle = Operation::WriteSingle;
constexpr Operation kByAddress = Operation::WriteByAddress;
// No write at all.
constexpr Operation kNone = Operation::Create;

// Three kinds write a named value, type 40 writes by address with command word 64, and the OBD
// emulator makes a single write with command word 0x1100. The module from quillo() returns 0
// without a write. The last rows repeat some kinds with a refused write or with a link that does
// not open.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CustomerCode,
    ::testing::Values(
        CustomerCase{"Timing", moduleProfile(60, 1), false, u"Cliente313N", kSingle, 0, 0},
        CustomerCase{"Pressure", moduleProfile(89, 1), false, u"ClienteEmuPress", kSingle, 0, 0},
        CustomerCase{"Level", moduleProfile(99, 0), false, u"ClienteEmuGalleggiante", kSingle, 0,
                     0},
        CustomerCase{"Processor", moduleProfile(40, 0), false, nullptr, kByAddress, 64, 0},
        CustomerCase{"Obd", obdEmulator(), true, nullptr, kSingle, 0x1100, 0},
        CustomerCase{"Quillo", quillo(), false, nullptr, kNone, 0, 0},
        CustomerCase{"TimingRefused", moduleProfile(60, 1), false, u"Cliente313N", kSingle, 0, -232,
                     true},
        CustomerCase{"ProcessorRefused", moduleProfile(40, 0), false, nullptr, kByAddress, 64, -232,
                     true},
        CustomerCase{"ObdRefused", obdEmulator(), true, nullptr, kSingle, 0x1100, -232, true},
        CustomerCase{"NoAnswer", moduleProfile(60, 1), false, u"Cliente313N", kSingle, 0, -201,
                     false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
