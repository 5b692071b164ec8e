/*
 * Drives the main window through programming a module from a catalogue entry, then checks what was
 * sent to the module, which messages appeared and what state was left behind. A CatalogueRun fills
 * the data folder, connects a module of the given identity and shows the page; the test then calls
 * program() and reads the protocol log, the archiver's calls and the window's result codes. Dialog
 * answers, firmware files and planned failures must be in place before program(), because the run
 * takes place inside that call. Tables of cases cover the regular outcomes, and single tests the
 * special endings and the demo catalogues.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <ostream>
#include <variant>

#include "device/files/catalogue/CatalogFile.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/modules/emulator/TDataModuleEmuLiv.h"
#include "device/values/TZulNumber.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "runtime/protozul/scenario/Scenario.h"
#include "tests/app/ShippedScenario.h"
#include "tests/app/WindowOnModule.h"
#include "tests/support/ProgrammingImages.h"

namespace {

using platform::MessageAnswer;
using protozul::Operation;
using testing_support::ImageFields;

// Where a 307 or 308 module keeps RITARDO_HARDWARE, and a family-0 module its cylinders.
constexpr std::int32_t kCylinderAddress = 10;

// Gives an empty array when the archive cannot be opened; the constructor below then registers an
// entry without content.
QByteArray standardConfiguration() {
    QFile file(QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/Standard.tap"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The firmware number decides how several runs end. With type 60, sub type 1, the default 7 gets
// "T 1.6" written as an image, while 13 counts as the same firmware and gets none.
protozul::Profile module(std::uint8_t type, std::uint8_t subType, std::uint8_t firmware = 7) {
    protozul::Profile profile = moduleProfile(type, subType);
    profile.identity.firmware = firmware;
    return profile;
}

// A connected module, the resource packs and a standard configuration archive in the data
// folder, and one catalogue page showing the catalogue given, or without a text the demo
// folder's catalogue with its firmware files.
class CatalogueRun {
public:
    // `page` is the component name of the catalogue's tab and `file` the catalogue's name inside
    // the data folder. The steps depend on their order: the folder is there only after create(),
    // and the packs and the catalogue must lie in it before the module is connected and the page
    // shown.
    CatalogueRun(protozul::Profile profile, const char* page, const char* file, const char* text,
                 const QString& resources = QStringLiteral(VELMOR_RESOURCE_PACK_DIR
                                                           "/Resources.rcc")) {
        FormMainUnderTest::Options options;
        // With this catalogue a caption reads as its number, which is why the tests expect
        // messages such as "T58" or "T42 -210".
        options.languages = numberedCatalogue();
        // The brand caption that the "Zul312N" entries are read under.
        options.languages->texts[28] = QStringLiteral("Zul312N (4 - 6)");
        options.profile = std::move(profile);
        options.archiveEntries =
            QMap<QString, QByteArray>{{QStringLiteral("Standard.tap"), standardConfiguration()}};
        under.create(options);
        // The copy is named Resources.rcc whatever the source is called, so a test can put another
        // pack in its place through `resources`.
        QFile::copy(resources, under.dataFolder() + QStringLiteral("Resources.rcc"));
        QFile::copy(QStringLiteral(VELMOR_RESOURCE_PACK_DIR "/Vivera.rcc"),
                    under.dataFolder() + QStringLiteral("Vivera.rcc"));
        if (text) {
            EXPECT_TRUE(writeCatalogue(under.dataFolder() + QString::fromLatin1(file), text));
        } else {
            copyFromDemoFolder(QString::fromLatin1(file));
            // Only the files directly inside the folder are listed; folders below it would not be
            // copied.
            const QDir images(QStringLiteral(VELMOR_TEST_DEMO_DATA_DIR "/File"));
            for (const QString& name : images.entryList(QDir::Files))
                copyFromDemoFolder(QStringLiteral("File/") + name);
        }
        window().ActionConnectExecute(nullptr);
        WindowOnModule::deliver();
        window().ShowCatalogPage(window().component(QString::fromLatin1(page)));
        // Every entry, whatever model the module is: the road's own checks are under test.
        const QString catalogue = under.dataFolder() + QString::fromLatin1(file);
        // The kind is found by comparing paths, so the caller need not pass it, and only a
        // catalogue read from this file is loaded again.
        for (const CatalogKind kind :
             {CatalogKind::Obd, CatalogKind::Tap, CatalogKind::Pressure, CatalogKind::Gauge})
            if (window().catalogFile(kind) == catalogue)
                window().LoadCatalog(catalogue, kind, -1);
        // Taken after connecting, so expectWindowRestored() compares with the polling of a
        // connected window. Clearing the log then leaves only the calls of the run itself to be
        // counted.
        pollsBefore = {serial().RefreshEnabled(), under.level->RefreshEnabled()};
        log().clear();
    }

    // `name` may hold a folder, as in "File/" plus a name, so the target's folder is created
    // first.
    void copyFromDemoFolder(const QString& name) {
        QDir().mkpath(QFileInfo(under.dataFolder() + name).path());
        // QFile::copy() does not overwrite, so a file already there has to go first.
        QFile::remove(under.dataFolder() + name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(VELMOR_TEST_DEMO_DATA_DIR "/") + name,
                                under.dataFolder() + name))
            << name.toStdString();
    }

    app::TFormMain& window() { return *under.window; }
    TSerialDataModule& serial() { return *under.serial; }
    protozul::CallLog& log() { return under.protocol->log(); }
    QTreeWidget& tree() {
        return *window().component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    }

    // An encrypted firmware file in the data folder's File folder.
    void firmwareFile(const QString& name, const ImageFields& fields) {
        // The file's name and the fields inside it are given separately, so a test can make them
        // disagree, for example a name with code Z13 around an image of type 81.
        EXPECT_TRUE(saveEncryptedFile(QByteArray::fromStdString(testing_support::imageText(fields)),
                                      under.dataFolder() + QStringLiteral("File/") + name));
    }
    QStringList firmwareFiles() {
        // Sorted by name, so the result can be compared directly with a literal list.
        return QDir(under.dataFolder() + QStringLiteral("File")).entryList(QDir::Files, QDir::Name);
    }
    // Selects the entry whose caption begins with `key` and presses Programma.
    void program(const QString& key) {
        // The tree has two levels, brands and their entries, and only entries are compared. The
        // search does not stop at a match, so the last entry with that prefix is selected; keys
        // should therefore fit one entry only.
        for (int b = 0; b < tree().topLevelItemCount(); ++b)
            for (int e = 0; e < tree().topLevelItem(b)->childCount(); ++e)
                if (tree().topLevelItem(b)->child(e)->text(0).startsWith(key))
                    tree().setCurrentItem(tree().topLevelItem(b)->child(e));
        // A failure here returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(tree().currentItem()) << key.toStdString();
        // click() runs the connected slots before it returns; what they leave queued is handled by
        // the next call.
        window().component<QPushButton>(QStringLiteral("ButtonProgramma"))->click();
        WindowOnModule::deliver();
    }

    // An image may go out through either of two operations, so both are counted. The number is of
    // write calls, not of images: entry "T 2.0" alone takes three.
    std::size_t imageWrites() {
        return log().of(Operation::ProgramFirmware).size() +
               log().of(Operation::ProgramFirmwareAlt).size();
    }
    // Writes of a parameter of either data module, with their values.
    std::vector<std::int32_t> writesOf(const char16_t* name) {
        // The name is looked up in the serial module first and in the level module only if the
        // first lacks it. A name that neither knows gives an empty list, just like a parameter
        // that was not written.
        const TZulSerialData* value = serial().Value(name);
        if (!value)
            value = under.level->Value(name);
        // Kept in the order of the calls, so comparing with a one-element list also proves that
        // there was a single write. For a call with several values the last one is taken, and a
        // call without values counts as 0.
        std::vector<std::int32_t> values;
        for (const protozul::Call& call : log().calls())
            if ((call.operation == Operation::WriteSingle ||
                 call.operation == Operation::WriteElement) &&
                value && call.code == value->SerialCode())
                values.push_back(call.values.empty() ? 0 : call.values.back());
        return values;
    }
    // Values written by address to `address`.
    std::vector<std::int32_t> addressWrites(std::int32_t address) {
        std::vector<std::int32_t> values;
        // The address is the first index of such a call; calls without indices are passed over.
        for (const protozul::Call& call : log().of(Operation::WriteByAddress))
            if (!call.indices.empty() && call.indices.front() == address)
                values.push_back(call.values.empty() ? 0 : call.values.back());
        return values;
    }
    // Identifications after the one that opening the port makes.
    std::size_t rereads() {
        // Every identification since the log was last cleared is counted, the port's own included.
        // A run that opens the port and does not read the module again therefore gives 1, and one
        // that does gives 2.
        const std::size_t identifications =
            log().of(Operation::IdentifyOnPort).size() + log().of(Operation::Identify).size();
        return identifications;
    }
    std::vector<QString> messages() {
        std::vector<QString> texts;
        for (const auto& shown : under.dialogs.shown())
            texts.push_back(shown.text);
        return texts;
    }
    // These calls are kept by the archiver and not in the protocol log, so log().clear() does not
    // remove them. They add up over the runs made on one window.
    QStringList extractions() {
        return under.archiver ? under.archiver->calls().filter(QStringLiteral("Extract"))
                              : QStringList();
    }
    // What every run leaves behind, whatever its end.
    void expectWindowRestored() {
        // Checked after refused and failed runs as well as good ones: the busy mark is off, both
        // polls are back as they were before the run, and the waiting panel is hidden.
        EXPECT_FALSE(window().Busy);
        EXPECT_EQ(serial().RefreshEnabled(), pollsBefore.first);
        EXPECT_EQ(under.level->RefreshEnabled(), pollsBefore.second);
        EXPECT_FALSE(window().component(QStringLiteral("PanelAttesa"))->isVisible());
    }

    FormMainUnderTest under;
    // First the serial module's polling, then the level module's. A test that switches a poll on
    // after construction must update this too, or the check of the restored window compares with
    // the old state.
    std::pair<bool, bool> pollsBefore{false, false};
};

// Each entry reaches a different branch: "T 1.6" and "T [HALL]" name a reference archive between
// the <@: and :@> marks, "T plain" has none, "#4" gives four cylinders, "x3" is no number, and
// "#x" has the mark without a digit. The bracketed word in "T [HALL]" changes the image chosen,
// from resource 20000 to 20001.
const char kTapCatalogue[] =
    "[Tessic]\n"
    "T 1.6=Zul313N <@:Standard.tap:@>\n"
    "T [HALL] 1.8=Zul313N <@:Standard.tap:@>\n"
    "T plain=Zul313N\n"
    "T 2.0=Zul307N-01 #4\n"
    "T bad=Zul307N-x3\n"
    "T nodigit=Zul313N #x\n"
    "[Zul312N]\n"
    "Four=Zul312N #4\n";

// One entry programmed on one module. `key` is the start of the entry's caption, `resource` the
// image number the window should have settled on, with 0 for none, and `messages` the exact texts
// in the order shown.
struct TapCase {
    const char* name;
    protozul::Profile profile;
    const char* key;
    int resource;
    std::size_t imageWrites;
    // Written by address where a family-0 module keeps its cylinders.
    std::vector<std::int32_t> cylinders;
    std::vector<QString> messages;

    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
};

// The table's tests run in the suite Entries/TapRoad, so the plain TEST(TapRoad, ...) tests
// further down form a suite of their own and do not use this fixture.
class TapRoad : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapRoad, ProgramsTheEntrysImageThenItsCustomerCylindersAndStore) {
    const TapCase& c = GetParam();
    CatalogueRun run(c.profile, "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
    // One answer is queued for each expected message before the run starts, since the dialogs open
    // while program() is still working.
    for (std::size_t i = 0; i < c.messages.size(); ++i)
        run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QString::fromLatin1(c.key));
    EXPECT_EQ(run.messages(), c.messages);
    EXPECT_EQ(run.window().CatalogResource, c.resource);
    EXPECT_EQ(run.imageWrites(), c.imageWrites);
    // An empty list in the case demands that nothing was written to that address, so the check
    // also guards modules that keep something else there.
    EXPECT_EQ(run.addressWrites(kCylinderAddress), c.cylinders);
    run.expectWindowRestored();
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. "Four" shows the cylinder path alone: on type 34 no image is written, and its
// "#4" arrives as the single value 4 at address 10. "T nodigit" ends with the same image as "T
// 1.6", its unreadable mark causing neither a message nor a cylinder write.
INSTANTIATE_TEST_SUITE_P(
    Entries, TapRoad,
    ::testing::Values(TapCase{"Zul313N", module(60, 1), "T 1.6", 20000, 1, {}, {}},
                      TapCase{"Hall", module(60, 1), "T [HALL]", 20001, 1, {}, {}},
                      TapCase{"HashWithoutDigit", module(60, 1), "T nodigit", 20000, 1, {}, {}},
                      TapCase{"Zul312NOn34", module(34, 3), "Four", 0, 0, {4}, {}},
                      // Another family keeps another parameter where family 0 keeps the cylinders.
                      TapCase{"Zul307NOn40", module(40, 0, 0), "T 2.0", 21001, 3, {}, {}},
                      TapCase{"MalformedNumber", module(40, 0), "T bad", 0, 0, {}, {"T42 -210"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TapRoad, AType60RunRestoresTheCustomerLoadsTheReferenceStoresAndRereads) {
    protozul::Profile profile = module(60, 1);
    // A number set on purpose, so that the write expected below can only come from the customer
    // the module had before the run.
    profile.identity.customer = 9;
    CatalogueRun run(profile, "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
    run.program(QStringLiteral("T 1.6"));
    EXPECT_TRUE(run.messages().empty());
    // Equality with a one-element list asks for exactly one write, carrying the old number 9.
    EXPECT_EQ(run.writesOf(u"Cliente313N"), std::vector<std::int32_t>{9});
    EXPECT_EQ(run.extractions(), QStringList({"ExtractFileToStream(Standard.tap)"}));
    EXPECT_FALSE(run.writesOf(u"CopiaConfigurazione").empty()) << "the EEPROM store";
    EXPECT_GE(run.rereads(), 1u);
}

TEST(TapRoad, TheSameFirmwareLoadsOnlyTheReferenceAndIsNotReread) {
    // Firmware 13 instead of the default 7 is the only difference from the run before that bears
    // on the image: it makes the run end with -215 and write none.
    CatalogueRun run(module(60, 1, 13), "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
    run.program(QStringLiteral("T 1.6"));
    EXPECT_EQ(run.window().ProgrammingResult, -215);
    EXPECT_EQ(run.imageWrites(), 0u);
    EXPECT_EQ(run.extractions(), QStringList({"ExtractFileToStream(Standard.tap)"}));
    // No image replaced the module's own, so there is no customer number to put back.
    EXPECT_EQ(run.writesOf(u"Cliente313N").size(), 0u);
    EXPECT_EQ(run.rereads(), 1u) << "the port's identification only";
    run.expectWindowRestored();
}

TEST(TapRoad, AnEntryWithoutReferenceOnAModuleWithNothingToProgramSaysSo) {
    // Sub type 0x40 leaves the module with no image to receive, and "T plain" names no archive, so
    // neither half of the run has work. The result is -219 and a message, yet the module is still
    // read again.
    CatalogueRun run(module(60, 0x40), "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
    run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QStringLiteral("T plain"));
    EXPECT_EQ(run.window().ProgrammingResult, -219);
    EXPECT_EQ(run.messages(), std::vector<QString>{"T281"});
    EXPECT_EQ(run.imageWrites(), 0u);
    EXPECT_EQ(run.rereads(), 2u) << "the port's identification, then the re-read";
    run.expectWindowRestored();
}

TEST(CatalogueRun, AFailedWriteReportsItsCodeAndLeavesTheWindowAsItWas) {
    // Entry "T 2.0" on this module takes three image writes, and each of them fails once in turn.
    // A new run per pass keeps one failure from affecting the next.
    for (const std::size_t failing : {1u, 2u, 3u}) {
        CatalogueRun run(module(40, 0, 0), "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
        // 17 is the code the failing call gives back; it has to reach the user unchanged in the
        // message's brackets.
        run.under.protocol->module()->failProgrammingCall(failing, 17);
        run.under.dialogs.answerMessage(MessageAnswer::Ok);
        run.program(QStringLiteral("T 2.0"));
        EXPECT_EQ(run.messages().back(), QStringLiteral("T42 , code (17)")) << failing;
        EXPECT_TRUE(run.addressWrites(kCylinderAddress).empty());
        run.expectWindowRestored();
    }
}

TEST(CatalogueRun, ACatalogueGoneSinceTheTreeWasBuiltIsReported) {
    CatalogueRun run(module(60, 1), "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
    const QString path = run.under.dataFolder() + QStringLiteral("HeaderTAP.clf");
    // The tree was filled by the constructor, so the entry can still be selected; the run has to
    // notice by itself that the file is gone.
    QFile::remove(path);
    run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QStringLiteral("T 1.6"));
    // This message is not one of the numbered captions, so its Italian text and the full path are
    // compared literally.
    EXPECT_EQ(run.messages(), std::vector<QString>{QStringLiteral("Il file ") + path +
                                                   QStringLiteral(" non esiste!")});
    EXPECT_EQ(run.imageWrites(), 0u);
    run.expectWindowRestored();
}

TEST(CatalogueRun, AnImageForANewerProgramIsRefusedNotReportedAsWritten) {
    CatalogueRun run(module(60, 1), "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
    // With the program's version set to 0 the image asks for a newer program than this one. The
    // run must end with -216 before anything is written, extracted or restored.
    run.serial().ProgramVersion = 0;
    run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QStringLiteral("T 1.6"));
    EXPECT_EQ(run.messages(), std::vector<QString>{"T42 , code (-216)"});
    EXPECT_EQ(run.imageWrites(), 0u);
    EXPECT_TRUE(run.extractions().isEmpty());
    EXPECT_TRUE(run.writesOf(u"Cliente313N").empty());
    run.expectWindowRestored();
}

TEST(CatalogueRun, EnterAndADoubleClickOnAnEntryProgramIt) {
    // Neither gesture touches the button, so program() is not used here: the entry is selected by
    // hand and the event or signal given directly.
    for (const bool enter : {true, false}) {
        CatalogueRun run(module(60, 1), "TabSheetTAP", "HeaderTAP.clf", kTapCatalogue);
        // Entries lie below their brands, so the search must be recursive. value(0) gives null for
        // an empty result, which the assertion then reports.
        QTreeWidgetItem* entry =
            run.tree()
                .findItems(QStringLiteral("T plain"), Qt::MatchStartsWith | Qt::MatchRecursive)
                .value(0);
        ASSERT_TRUE(entry);
        run.tree().setCurrentItem(entry);
        if (enter) {
            // sendEvent() delivers at once, so the event can live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&run.tree(), &press);
        } else {
            emit run.tree().itemDoubleClicked(entry, 0);
        }
        // program() does this itself; without it, work queued by the gesture would not be finished
        // when the checks run.
        WindowOnModule::deliver();
        EXPECT_EQ(run.window().CatalogResource, 20000) << enter;
        EXPECT_EQ(run.imageWrites(), 1u) << enter;
    }
}

// The catalogue number chooses the image: 741300009 leads to resource 20010 for the gauge,
// 741367000 to 20008 and 741300007 to 20009 for the pressure sub types 1 and 2. 999 leads to none,
// and such an entry sets only the customer.
const char kGaugeCatalogue[] = "[Estrava]\nE level=741300009\nE plain=999\n";
const char kPressureCatalogue[] = "[Darnsey]\nD one=741367000\nD two=741300007\nD plain=999\n";

// Like TapCase, but each case also names its page and catalogue, and in `customer` the parameter
// that should receive the customer's number.
struct EmulatorCase {
    const char* name;
    protozul::Profile profile;
    const char* page;
    const char* file;
    const char* text;
    const char* key;
    int resource;
    std::size_t imageWrites;
    const char16_t* customer;
    std::vector<QString> messages;

    friend void PrintTo(const EmulatorCase& c, std::ostream* os) { *os << c.name; }
};

class EmulatorRoad : public ::testing::TestWithParam<EmulatorCase> {};

TEST_P(EmulatorRoad, ProgramsTheModulesImageOrOnlyItsCustomer) {
    const EmulatorCase& c = GetParam();
    CatalogueRun run(c.profile, c.page, c.file, c.text);
    for (std::size_t i = 0; i < c.messages.size(); ++i)
        run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QString::fromLatin1(c.key));
    EXPECT_EQ(run.messages(), c.messages);
    EXPECT_EQ(run.window().CatalogResource, c.resource);
    EXPECT_EQ(run.imageWrites(), c.imageWrites);
    // An accepted entry writes the customer once, even when it has no image, as with "E plain". A
    // refused one shows a message and must not write it at all.
    EXPECT_EQ(run.writesOf(c.customer).size(), c.messages.empty() ? 1u : 0u);
    run.expectWindowRestored();
}

// Two cases are refused with "T58", a gauge entry on a type 89 module and an entry for sub type 2
// on a module of sub type 1. Both must leave the resource at 0, so the refusal comes before an
// image is chosen.
INSTANTIATE_TEST_SUITE_P(Entries, EmulatorRoad,
                         ::testing::Values(EmulatorCase{"Gauge",
                                                        module(99, 0, 0),
                                                        "TabSheetEmuGalList",
                                                        "HeaderGal.clf",
                                                        kGaugeCatalogue,
                                                        "E level",
                                                        20010,
                                                        1,
                                                        u"ClienteEmuGalleggiante",
                                                        {}},
                                           EmulatorCase{"GaugeWithoutImage",
                                                        module(99, 0, 0),
                                                        "TabSheetEmuGalList",
                                                        "HeaderGal.clf",
                                                        kGaugeCatalogue,
                                                        "E plain",
                                                        0,
                                                        0,
                                                        u"ClienteEmuGalleggiante",
                                                        {}},
                                           EmulatorCase{"GaugeOnAPressureModule",
                                                        module(89, 1, 0),
                                                        "TabSheetEmuGalList",
                                                        "HeaderGal.clf",
                                                        kGaugeCatalogue,
                                                        "E level",
                                                        0,
                                                        0,
                                                        u"ClienteEmuPress",
                                                        {"T58"}},
                                           EmulatorCase{"PressureOne",
                                                        module(89, 1, 0),
                                                        "TabSheetEmuPressList",
                                                        "HeaderEMU.clf",
                                                        kPressureCatalogue,
                                                        "D one",
                                                        20008,
                                                        1,
                                                        u"ClienteEmuPress",
                                                        {}},
                                           EmulatorCase{"PressureTwo",
                                                        module(89, 2, 0),
                                                        "TabSheetEmuPressList",
                                                        "HeaderEMU.clf",
                                                        kPressureCatalogue,
                                                        "D two",
                                                        20009,
                                                        1,
                                                        u"ClienteEmuPress",
                                                        {}},
                                           EmulatorCase{"PressureOfTheOtherSubType",
                                                        module(89, 1, 0),
                                                        "TabSheetEmuPressList",
                                                        "HeaderEMU.clf",
                                                        kPressureCatalogue,
                                                        "D two",
                                                        0,
                                                        0,
                                                        u"ClienteEmuPress",
                                                        {"T58"}},
                                           EmulatorCase{"PressureWithoutImage",
                                                        module(89, 1, 0),
                                                        "TabSheetEmuPressList",
                                                        "HeaderEMU.clf",
                                                        kPressureCatalogue,
                                                        "D plain",
                                                        0,
                                                        0,
                                                        u"ClienteEmuPress",
                                                        {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GaugeRoad, NoPollReadsWhileTheImageIsWritten) {
    CatalogueRun run(module(99, 0, 0), "TabSheetEmuGalList", "HeaderGal.clf", kGaugeCatalogue);
    // The level poll is switched on so that there is something to hold back during the run. The
    // stored state is changed to match, and the log cleared of calls made so far.
    run.under.level->EnableRefresh(true);
    run.pollsBefore = {run.serial().RefreshEnabled(), true};
    run.log().clear();
    run.program(QStringLiteral("E level"));
    const auto& calls = run.log().calls();
    // The range runs from the first image write to the end of the log, so a packet read after the
    // last write would fail the test too.
    const auto firstWrite = std::find_if(calls.begin(), calls.end(), [](const protozul::Call& c) {
        return c.operation == Operation::ProgramFirmware;
    });
    // Without this check a run that wrote nothing would pass, since none_of() is true for an empty
    // range.
    ASSERT_NE(firstWrite, calls.end());
    EXPECT_TRUE(std::none_of(firstWrite, calls.end(), [](const protozul::Call& c) {
        return c.operation == Operation::ReadPacket;
    }));
    run.expectWindowRestored();
}

TEST(GaugeRoad, KeepingTheModulesSubTypeAppliesNothingOfTheEntry) {
    // The module has sub type 1 here, where the other gauge tests use 0, and the pack is a test
    // pack. The entry also names an archive, so the empty list of extractions below means that it
    // was skipped and not merely absent.
    CatalogueRun run(module(99, 1, 0), "TabSheetEmuGalList", "HeaderGal.clf",
                     "[Estrava]\nE level=741300009 <@:Standard.tap:@>\n",
                     QStringLiteral(VELMOR_CATALOGUE_TEST_PACK));
    // The answer No keeps the sub type, which ends the run with -200 before any image, customer or
    // reference is applied.
    run.under.dialogs.answerMessage(MessageAnswer::No);
    run.program(QStringLiteral("E level"));
    EXPECT_EQ(run.messages(), std::vector<QString>{"T279"});
    EXPECT_EQ(run.window().ProgrammingResult, -200);
    EXPECT_EQ(run.imageWrites(), 0u);
    EXPECT_TRUE(run.writesOf(u"ClienteEmuGalleggiante").empty());
    EXPECT_TRUE(run.extractions().isEmpty());
    run.expectWindowRestored();
}

// The first section ties a module number to a file code: "F 1.9" names Zul281-01, which stands for
// Z13, so its images are the files called TipoZ13_ plus a version and ".obd". "F 2.2" needs no
// file, and "F bad" carries a number that cannot be read.
const char kObdCatalogue[] =
    "[FILES ZUL]\nZul281-01=Z13\nZul281=0\nZul283=7\n"
    "[Felmont]\nF 1.9=Zul281-01 + 2 ECU\nF 2.2=Zul283-01\nF bad=Zul283-x1\n";

TEST(ObdRoad, AType81ModuleTakesItsImageFromVivera) {
    // No firmware file is put in the data folder, so the image, resource 22901, can only come from
    // a resource pack.
    CatalogueRun run(module(81, 0, 0), "TabSheetEmuOBD", "Header.clf", kObdCatalogue);
    run.program(QStringLiteral("F 2.2"));
    EXPECT_TRUE(run.messages().empty());
    EXPECT_EQ(run.window().CatalogResource, 22901);
    EXPECT_EQ(run.imageWrites(), 1u);
    run.expectWindowRestored();
}

TEST(ObdRoad, TheSameImageDeclinedWritesNothing) {
    // Firmware 1, where the test above has 0, makes the image the same as the module's own, and
    // the user is asked first. The answer No must end the run without any write, single parameters
    // included.
    CatalogueRun run(module(81, 0, 1), "TabSheetEmuOBD", "Header.clf", kObdCatalogue);
    run.under.dialogs.answerMessage(MessageAnswer::No);
    run.program(QStringLiteral("F 2.2"));
    EXPECT_EQ(run.messages(), std::vector<QString>{"T45"});
    EXPECT_EQ(run.imageWrites(), 0u);
    EXPECT_TRUE(run.log().of(Operation::WriteSingle).empty());
    run.expectWindowRestored();
}

TEST(ObdRoad, TheNewestFileIsProgrammedAndTheOlderDeleted) {
    CatalogueRun run(module(13, 0, 1), "TabSheetEmuOBD", "Header.clf", kObdCatalogue);
    run.firmwareFile(QStringLiteral("TipoZ13_003.obd"), {.type = 13, .version = 3});
    run.firmwareFile(QStringLiteral("TipoZ13_005.obd"), {.type = 13, .version = 5});
    // The image inside is of type 13 like the others, but the name carries another code. It must
    // survive, because files are kept or deleted by the code in their name.
    run.firmwareFile(QStringLiteral("TipoZ14_001.obd"), {.type = 13, .version = 1});
    const QString older = run.under.dataFolder() + QStringLiteral("File/TipoZ13_003.obd");
    // Read-only rights on the older file must not keep it from being deleted; on Unix that is
    // decided by the rights of the folder.
    QFile::setPermissions(older, QFileDevice::ReadOwner);
    run.program(QStringLiteral("F 1.9"));
    EXPECT_TRUE(run.messages().empty());
    EXPECT_EQ(run.firmwareFiles(), QStringList({"TipoZ13_005.obd", "TipoZ14_001.obd"}));
    // Version 5 is the higher of the two for this code, so the right file was read and not just
    // left in place.
    EXPECT_EQ(run.serial().ImageVersion, 5);
    EXPECT_EQ(run.serial().ImageModelIndex, 0);
    EXPECT_EQ(run.serial().ImageSubType, 1);
    EXPECT_GE(run.imageWrites(), 1u);
    run.expectWindowRestored();
}

// A file code is a name: characters that a folder pattern would read as wildcards match only
// themselves, so the run keeps and deletes among that code's files alone.
TEST(ObdRoad, AFileCodeHoldingWildcardsTouchesNoFileOfAnotherCode) {
    // Read as patterns, all three would also match the Z13 files: "*" matches everything, "?13"
    // any first character, and "[Z]13" the letter Z.
    for (const char* code : {"*", "?13", "[Z]13"}) {
        SCOPED_TRACE(code);
        const QByteArray catalogue = QByteArray("[FILES ZUL]\nZul281-01=") + code +
                                     "\nZul281=0\n[Felmont]\nF 1.9=Zul281-01 + 2 ECU\n";
        CatalogueRun run(module(13, 0, 1), "TabSheetEmuOBD", "Header.clf", catalogue.constData());
        const QString own = QStringLiteral("Tipo%1_004.obd").arg(QLatin1String(code));
        // Version 4 lies between the two Z13 files. Had the code worked as a pattern, version 5
        // would have been chosen and this file deleted as older.
        run.firmwareFile(own, {.type = 13, .version = 4});
        run.firmwareFile(QStringLiteral("TipoZ13_003.obd"), {.type = 13, .version = 3});
        run.firmwareFile(QStringLiteral("TipoZ13_005.obd"), {.type = 13, .version = 5});
        const QStringList before = run.firmwareFiles();
        run.program(QStringLiteral("F 1.9"));
        EXPECT_TRUE(run.messages().empty());
        EXPECT_EQ(run.firmwareFiles(), before);
        EXPECT_EQ(run.serial().ImageVersion, 4);
        EXPECT_GE(run.imageWrites(), 1u);
        run.expectWindowRestored();
    }
}

TEST(ObdRoad, AnOlderFileThatCannotBeDeletedStopsTheRun) {
    // The test relies on a folder without write permission, which does not hold the superuser
    // back.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser deletes from a read-only folder";
    CatalogueRun run(module(13, 0, 1), "TabSheetEmuOBD", "Header.clf", kObdCatalogue);
    run.firmwareFile(QStringLiteral("TipoZ13_003.obd"), {.type = 13, .version = 3});
    run.firmwareFile(QStringLiteral("TipoZ13_005.obd"), {.type = 13, .version = 5});
    const QString folder = run.under.dataFolder() + QStringLiteral("File");
    // Without the write right no file can be removed from the folder, while reading and execute
    // rights still let the run list and open them.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QStringLiteral("F 1.9"));
    // The rights are given back straight after the run, so that the folder can be cleared again.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(run.messages(), std::vector<QString>{"T56"});
    // Deleting comes before writing, so a failed deletion leaves the module as it was and both
    // files in place.
    EXPECT_EQ(run.imageWrites(), 0u);
    EXPECT_EQ(run.firmwareFiles().size(), 2);
    run.expectWindowRestored();
}

TEST(ObdRoad, AFileOfAnotherTypeIsRefusedBeforeAnyWrite) {
    CatalogueRun run(module(13, 1, 1), "TabSheetEmuOBD", "Header.clf", kObdCatalogue);
    // The name fits the entry but the image inside is of type 81. The type read from the content
    // decides, and the module of type 13 receives nothing.
    run.firmwareFile(QStringLiteral("TipoZ13_007.obd"), {.type = 81, .version = 7});
    run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QStringLiteral("F 1.9"));
    EXPECT_EQ(run.messages(), std::vector<QString>{"T58"});
    EXPECT_EQ(run.imageWrites(), 0u);
    run.expectWindowRestored();
}

TEST(ObdRoad, MalformedNamesAndNumbersEndTheRunCleanly) {
    CatalogueRun run(module(13, 1, 1), "TabSheetEmuOBD", "Header.clf", kObdCatalogue);
    // "0x5" is not accepted as a version, though the image inside says 5. The run ends with a
    // message and leaves the file where it is.
    run.firmwareFile(QStringLiteral("TipoZ13_0x5.obd"), {.type = 13, .version = 5});
    run.under.dialogs.answerMessage(MessageAnswer::Ok);
    run.program(QStringLiteral("F 1.9"));
    EXPECT_EQ(run.messages(), std::vector<QString>{"T40"});
    EXPECT_EQ(run.firmwareFiles(), QStringList({"TipoZ13_0x5.obd"}));
    run.expectWindowRestored();

    // The second half needs another module type: type 81 takes its image by the entry's number,
    // and "x1" in "F bad" cannot be read as one, which gives -210.
    CatalogueRun resource(module(81, 0, 0), "TabSheetEmuOBD", "Header.clf", kObdCatalogue);
    resource.under.dialogs.answerMessage(MessageAnswer::Ok);
    resource.program(QStringLiteral("F bad"));
    EXPECT_EQ(resource.messages(), std::vector<QString>{"T42 -210"});
    EXPECT_EQ(resource.imageWrites(), 0u);
    resource.expectWindowRestored();
}

// The demo module programmed twice from its demo entry, as a new user tries it: the first run
// writes the image, which the module then runs as its own, so the second run writes nothing,
// loads only the entry's configuration and reads nothing back; the map stays the module's.
TEST(DemoScenarios, TheDemoEntryProgrammedTwiceWritesItsImageOnceThenOnlyLoadsItsConfiguration) {
    // The null text makes the constructor copy the demo folder's catalogue and its firmware files.
    CatalogueRun run(protozul::defaultProfile(), "TabSheetTAP", "HeaderTAP.clf", nullptr);
    // Taken before the first run, so the comparison at the end covers both runs.
    const auto map = run.under.protocol->module()->entryValues("MappaAnticipi");
    ASSERT_TRUE(map);
    run.program(QStringLiteral("Alvora Sprint 1.4 16V"));
    EXPECT_TRUE(run.messages().empty());
    EXPECT_EQ(run.imageWrites(), 1u);
    EXPECT_EQ(run.extractions(), QStringList({"ExtractFileToStream(Standard.tap)"}));
    // From here the log counts the second run alone, while the archiver's list goes on growing,
    // which is why two extractions are expected below.
    run.log().clear();

    run.program(QStringLiteral("Alvora Sprint 1.4 16V"));
    EXPECT_TRUE(run.messages().empty());
    // The same result as for a module that already has the entry's firmware: the first run changed
    // what the module reports about itself.
    EXPECT_EQ(run.window().ProgrammingResult, -215);
    EXPECT_EQ(run.imageWrites(), 0u);
    EXPECT_EQ(run.extractions(), QStringList({"ExtractFileToStream(Standard.tap)",
                                              "ExtractFileToStream(Standard.tap)"}));
    EXPECT_EQ(run.rereads(), 1u) << "the port's identification only";
    EXPECT_EQ(run.under.protocol->module()->entryValues("MappaAnticipi"), map);
    run.expectWindowRestored();
}

// The demo folder's emulator scenarios, programmed from their family's demo catalogue, as a new
// user tries them with run.sh --scenario: each module accepts its family's demo image.
TEST(DemoScenarios, EachEmulatorScenarioProgramsAnEntryOfItsFamilysDemoCatalogue) {
    // Each row pairs a scenario with the page and catalogue of its family; the entry is given by
    // the start of its caption.
    const struct {
        const char* scenario;
        const char* page;
        const char* file;
        const char* entry;
    } cases[] = {
        {"EmuObd13", "TabSheetEmuOBD", "Header.clf", "Alvora Sprint 1.4 LPG"},
        {"EmuObd81", "TabSheetEmuOBD", "Header.clf", "Alvora Vento 2.0 CNG"},
        {"EmuPress89-1", "TabSheetEmuPressList", "HeaderEMU.clf", "Bressan Duo 1.0 CNG"},
        {"EmuPress89-2", "TabSheetEmuPressList", "HeaderEMU.clf", "Bressan Trio 1.6 CNG"},
        {"EmuLevel99", "TabSheetEmuGalList", "HeaderGal.clf", "Corvel Aster 1.8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Every scenario gets its own window, module and data folder, so no row depends on the one
        // before.
        CatalogueRun run(shippedScenario(c.scenario), c.page, c.file, nullptr);
        run.program(QString::fromLatin1(c.entry));
        EXPECT_TRUE(run.messages().empty());
        // At least one, because the number of write calls may differ between images; that the
        // image was accepted at all is what counts here.
        EXPECT_GE(run.imageWrites(), 1u);
        run.expectWindowRestored();
    }
}

}  // namespace
