/*
 * Tests the decisions the serial module takes before firmware is programmed: whether an image
 * header, a catalogue model text or a catalogue version fits the identified module. The tests are
 * mostly tables: identify() copies a row's Module into the shared Identity, the rest of the row
 * becomes the input of the check, and the returned code is compared with the expected one. Image
 * rows pass through imageBlock() first, so the header is parsed from real image text. The checks
 * read Identity, so identify() has to run before them. One fixture serves all rows of a test, so a
 * value set for one row stays until a later row overwrites it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device/files/encrypted/DataBlock.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "tests/support/DataModulesUnderTest.h"
#include "tests/support/ProgrammingImages.h"

namespace {

using namespace deviceResult;
using platform::MessageAnswer;

// The defaults describe a module in normal operation with firmware 5.0 and customer code 9. A row
// names just the members that matter to it, and the rest must stay harmless: changing a default
// here shifts the meaning of rows in all three tables.
struct Module {
    int type;
    int subType = 0;
    int firmware = 5;
    int subVersion = 0;
    int personalisation = 0;
    int customer = 9;
    bool bootLoader = false;
    int bootLoaderType = 0;
    bool bit6 = false;
    int minimumProgram = 0;
};

// The defaults are chosen to pass against a default Module of the same type: version 6 is newer
// than 5, customer 255 is accepted on a module of customer 9, and the minimum program 1.0 lies
// below the fixture's 2.1.
struct Image {
    int type;
    int subType = 0;
    int version = 6;
    int subVersion = 0;
    int customer = 255;
    int personalisation = 0;
    int minimumHigh = 1;
    int minimumLow = 0;
};

// Builds the image text from the header fields and wraps it in a block. The defect and the number
// of S0 records are parameters so that the same valid header can also be presented damaged or with
// an extra record.
DataBlock imageBlock(const Image& i, fwimage::Defect defect = fwimage::Defect::None,
                     int s0Records = 2) {
    fwimage::ImageSpec spec;
    // The order is that of the header and differs from the order in Image: customer comes before
    // type, and personalisation comes last, after the minimum program version. The casts keep the
    // low eight bits, so a row value above 255 would wrap silently.
    spec.fields = {0,
                   std::uint8_t(i.version),
                   std::uint8_t(i.subVersion),
                   std::uint8_t(i.customer),
                   std::uint8_t(i.type),
                   std::uint8_t(i.subType),
                   std::uint8_t(i.minimumHigh),
                   std::uint8_t(i.minimumLow),
                   std::uint8_t(i.personalisation)};
    spec.s0Records = s0Records;
    spec.payloadSize = 64;
    spec.defect = defect;
    return DataBlock::fromPlain(QByteArray::fromStdString(fwimage::imageText(spec)));
}

// The serial module alone, identified as the test says, with the program at version 2.1.
class FirmwareChecks : public testing::Test {
protected:
    // The program version is packed as major * 256 + minor, so 2.1 is 513. The same packing
    // applies to a module's minimumProgram, where 514 means 2.2. create() has to come first
    // because modules.serial is used right after it.
    void SetUp() override {
        modules.create();
        modules.serial->ProgramVersion = 2 * 256 + 1;
    }

    // Assigns all ten members, including those a row leaves at their defaults. That is what keeps
    // a boot loader flag or bit 6 of one row from leaking into the next, so a member added to
    // Module needs its line here too.
    void identify(const Module& m) {
        DeviceIdentity& id = modules.serial->Identity;
        id.DeviceType = m.type;
        id.DeviceSubType = m.subType;
        id.FirmwareVersion = m.firmware;
        id.FirmwareSubVersion = m.subVersion;
        id.FirmwarePersonalisation = m.personalisation;
        id.DeviceCustomerCode = m.customer;
        id.BootloaderMode = m.bootLoader;
        id.BootLoaderType = m.bootLoaderType;
        id.SubTypeBit6 = m.bit6;
        id.MinimumProgramVersion = m.minimumProgram;
    }

    DataModulesUnderTest modules;
};

// A question that is set means the check must show one message box, which gets this answer. Left
// empty, it means that the check must decide without showing a box.
struct ImageCase {
    const char* name;
    Module module;
    Image image;
    int expected;
    std::optional<MessageAnswer> question = std::nullopt;
};

// The rows also fix which rule wins. On 89, answering yes to sub-type 2 on 1 accepts even version
// 4 over firmware 5, so the age no longer counts, but a minimum program of 2.2 still refuses it.
// In boot loader mode the age does not count either: type 60 accepts version 1, while bit 6 and a
// wrong sub-type still refuse.
TEST_F(FirmwareChecks, TheImageHeaderIsComparedWithTheModuleAndTheProgram) {
    // Example of reading a row: "60: older sub-version" has module 5.3 and image 5.2, so the main
    // versions tie and the sub-version decides. With equal versions the personalisation decides on
    // type 60: 4 against 4 is the same image, 4 against 0 is accepted.
    const ImageCase cases[] = {
        {"any customer on any module", {.type = 34}, {.type = 34}, kBootLoader},
        {"own customer", {.type = 34}, {.type = 34, .customer = 9}, kBootLoader},
        {"other customer", {.type = 34}, {.type = 34, .customer = 8}, kOtherCustomerImage},
        {"other type", {.type = 34}, {.type = 40}, kOtherDeviceImage},
        {"60: sub-type 0 on 1",
         {.type = 60, .subType = 1},
         {.type = 60, .subType = 0},
         kBootLoader},
        {"60: sub-type 2 on 1",
         {.type = 60, .subType = 1},
         {.type = 60, .subType = 2},
         kOtherDeviceImage},
        {"60: sub-type 3 on 3",
         {.type = 60, .subType = 3},
         {.type = 60, .subType = 3},
         kBootLoader},
        {"60: sub-type 4 on 3",
         {.type = 60, .subType = 3},
         {.type = 60, .subType = 4},
         kOtherDeviceImage},
        {"60: bit 6",
         {.type = 60, .subType = 1, .bit6 = true},
         {.type = 60, .subType = 1},
         kNotUpdatable},
        {"60: older of the same kind",
         {.type = 60, .subType = 1},
         {.type = 60, .subType = 1, .version = 4},
         kNothingToProgram},
        {"60: older of the other kind",
         {.type = 60, .subType = 1},
         {.type = 60, .subType = 0, .version = 4},
         kOlderImage},
        {"60: older sub-version",
         {.type = 60, .subType = 1, .subVersion = 3},
         {.type = 60, .subType = 1, .version = 5, .subVersion = 2},
         kNothingToProgram},
        {"60: the same",
         {.type = 60, .subType = 1, .personalisation = 4},
         {.type = 60, .subType = 1, .version = 5, .personalisation = 4},
         kSameImage},
        {"60: the same of another personalisation",
         {.type = 60, .subType = 1},
         {.type = 60, .subType = 1, .version = 5, .personalisation = 4},
         kBootLoader},
        {"89: sub-type 2 on 1, yes",
         {.type = 89, .subType = 1},
         {.type = 89, .subType = 2, .version = 4},
         kBootLoader,
         MessageAnswer::Yes},
        {"89: sub-type 2 on 1, no",
         {.type = 89, .subType = 1},
         {.type = 89, .subType = 2},
         kSubTypeChangeDeclined,
         MessageAnswer::No},
        {"89: yes, yet the program is too old",
         {.type = 89, .subType = 1},
         {.type = 89, .subType = 2, .minimumHigh = 2, .minimumLow = 2},
         kProgramTooOld,
         MessageAnswer::Yes},
        {"89: sub-type 2 on 0",
         {.type = 89, .subType = 0},
         {.type = 89, .subType = 2},
         kOtherDeviceImage},
        {"95: older", {.type = 95}, {.type = 95, .version = 4}, kOlderEmulatorImage},
        {"99: the same", {.type = 99}, {.type = 99, .version = 5}, kSameImage},
        {"40: older", {.type = 40}, {.type = 40, .version = 4}, kOlderImage},
        {"40: the same", {.type = 40}, {.type = 40, .version = 5}, kSameImage},
        {"40: older of another sub-type",
         {.type = 40},
         {.type = 40, .subType = 1, .version = 4},
         kBootLoader},
        {"34: older of another sub-type",
         {.type = 34},
         {.type = 34, .subType = 1, .version = 4},
         kOlderImage},
        {"program 2.1 below the image's 2.2",
         {.type = 34},
         {.type = 34, .minimumHigh = 2, .minimumLow = 2},
         kProgramTooOld},
        {"program 2.1 at the image's 2.1",
         {.type = 34},
         {.type = 34, .minimumHigh = 2, .minimumLow = 1},
         kBootLoader},
        {"program 2.1 below the module's 2.2",
         {.type = 34, .minimumProgram = 514},
         {.type = 34},
         kProgramTooOld},
        {"boot loader 5",
         {.type = 40, .bootLoader = true, .bootLoaderType = 5},
         {.type = 40, .version = 1},
         kBootLoaderType5},
        {"boot loader 3",
         {.type = 40, .bootLoader = true, .bootLoaderType = 3},
         {.type = 40},
         kBootLoaderType3},
        {"boot loader 13",
         {.type = 11, .bootLoader = true, .bootLoaderType = 13},
         {.type = 11},
         kBootLoaderType13},
        {"boot loader 21",
         {.type = 21, .bootLoader = true, .bootLoaderType = 21},
         {.type = 21},
         kBootLoaderType21},
        {"boot loader of another type",
         {.type = 21, .bootLoader = true, .bootLoaderType = 7},
         {.type = 21},
         kBootLoader},
        {"boot loader 60, bit 6",
         {.type = 60, .subType = 1, .bootLoader = true, .bit6 = true},
         {.type = 60, .subType = 1},
         kNotUpdatable},
        {"boot loader 60, older",
         {.type = 60, .subType = 1, .bootLoader = true},
         {.type = 60, .subType = 0, .version = 1},
         kBootLoader},
        {"boot loader 60, sub-type 2 on 1",
         {.type = 60, .subType = 1, .bootLoader = true},
         {.type = 60, .subType = 2},
         kOtherDeviceImage},
        {"boot loader 89, no",
         {.type = 89, .subType = 1, .bootLoader = true},
         {.type = 89, .subType = 2},
         kSubTypeChangeDeclined,
         MessageAnswer::No},
    };
    // ProgramVersion is not part of a row and stays at 513 throughout the loop.
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        identify(c.module);
        // The answer has to be in place before the check runs, because the box is raised and
        // answered inside the call.
        if (c.question)
            modules.dialogs.answerMessage(*c.question);
        // The list of shown boxes grows over the whole loop, so a row is judged by the increase
        // and not by the total.
        const std::size_t shownBefore = modules.dialogs.shown().size();

        EXPECT_EQ(modules.serial->CheckFirmwareImage(imageBlock(c.image), 0), c.expected);

        // Fatal on purpose: if no box was added, back() below would read a box of an earlier row
        // or an empty list.
        ASSERT_EQ(modules.dialogs.shown().size(), shownBefore + (c.question ? 1 : 0));
        if (c.question) {
            const auto& shown = modules.dialogs.shown().back();
            // In these tests a text comes out as "T" followed by its number, so the comparison
            // proves which text was asked for without depending on a language.
            EXPECT_EQ(shown.text,
                      QStringLiteral("T%1").arg(texts::dataModules::kFirmwareSubTypeQuestion));
            EXPECT_EQ(shown.caption, QStringLiteral("T%1").arg(texts::dataModules::kWarningTitle));
            EXPECT_EQ(shown.buttons, platform::MessageButtons::YesNo);
            EXPECT_EQ(shown.icon, platform::MessageIcon::Exclamation);
        }
    }
}

// The good image is accepted first, with two S0 records and with three, so the refusals that
// follow can be put down to the damage and not to the module or the field values.
TEST_F(FirmwareChecks, ImagesThatCannotBeReadAreRefused) {
    identify({.type = 60, .subType = 1});
    const Image image{.type = 60, .subType = 1};
    EXPECT_EQ(modules.serial->CheckFirmwareImage(imageBlock(image), 0), kBootLoader);
    EXPECT_EQ(modules.serial->CheckFirmwareImage(imageBlock(image, fwimage::Defect::None, 3), 0),
              kBootLoader);
    for (const fwimage::Defect defect : {fwimage::Defect::OneS0, fwimage::Defect::NonHexHeader}) {
        SCOPED_TRACE(std::string(fwimage::defectName(defect)));
        EXPECT_EQ(modules.serial->CheckFirmwareImage(imageBlock(image, defect), 0),
                  kImageHeaderMissing);
    }
    // Texts that end or go wrong at different depths: nothing at all, a bare record type, a second
    // record that stops after its count, and two S0 lines whose counts do not match their
    // contents. In the last text the escape \xf3 ends at the g, which is no hex digit.
    const char* texts[] = {"", "S0", "S00F0000\r\nS003", "S00F0000\r\nS0030000414243\r\nS9",
                           "\x8e\x11\xf3garbage of a file that was never encrypted"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(modules.serial->CheckFirmwareImage(DataBlock::fromPlain(QByteArray(text)), 0),
                  kImageHeaderMissing);
    }
    // A block that was never filled must give the same answer as one made from empty text.
    EXPECT_EQ(modules.serial->CheckFirmwareImage(DataBlock(), 0), kImageHeaderMissing);
}

// Here an expected 0 means that the model fits the module.
struct ModelCase {
    const char* text;
    Module module;
    int expected;
};

// The text is matched exactly: "Zul313" without its N, "zul313N" in lower case and the empty text
// are all refused. For type 40 the firmware takes part as well: "Zul307N" fits at firmware 9 but
// gives kModelOf307Or308 at 10.
TEST_F(FirmwareChecks, CatalogueModelsAndPartNumbersMatchTheModule) {
    const ModelCase cases[] = {
        {"Zul312N", {.type = 34}, 0},
        {"Zul312N", {.type = 60}, kOtherDeviceImage},
        {"Zul315N-3H", {.type = 60, .subType = 1}, kOtherDeviceImage},
        {"Zul315N-3H", {.type = 60, .subType = 3}, 0},
        {"Zul315N", {.type = 60, .subType = 1}, 0},
        {"Zul313N", {.type = 60, .subType = 1}, 0},
        {"Zul313N", {.type = 60, .subType = 3}, kOtherDeviceImage},
        {"Zul313N", {.type = 60, .subType = 6}, 0},
        {"Zul313N", {.type = 34}, kOtherDeviceImage},
        {"741300005", {.type = 60, .subType = 1}, 0},
        {"741300004", {.type = 40}, kOtherDeviceImage},
        {"Zul313N", {.type = 60, .subType = 0, .bit6 = true}, kNothingToProgram},
        {"Zul315N", {.type = 60, .subType = 5, .bit6 = true}, kNothingToProgram},
        {"Zul313N", {.type = 60, .subType = 1, .bit6 = true}, kOtherDeviceImage},
        {"Zul307N", {.type = 40, .firmware = 10}, kModelOf307Or308},
        {"Zul307N", {.type = 40, .firmware = 9}, 0},
        {"Zul307N", {.type = 70}, 0},
        {"Zul307N", {.type = 21}, kOtherDeviceImage},
        {"Zul308N", {.type = 21}, 0},
        {"Zul308N", {.type = 76}, 0},
        {"Zul308N", {.type = 40, .firmware = 10}, kModelOf307Or308},
        {"Zul308N", {.type = 40, .firmware = 9}, kOtherDeviceImage},
        {"Zul313", {.type = 60, .subType = 1}, kOtherDeviceImage},
        {"zul313N", {.type = 60, .subType = 1}, kOtherDeviceImage},
        {"", {.type = 60, .subType = 1}, kOtherDeviceImage},
    };
    for (const ModelCase& c : cases) {
        // The same text occurs in several rows, so the trace adds type and sub-type to tell them
        // apart.
        SCOPED_TRACE(std::string(c.text) + " on type " + std::to_string(c.module.type) +
                     " sub-type " + std::to_string(c.module.subType));
        identify(c.module);
        EXPECT_EQ(modules.serial->CheckFirmwareModel(QString::fromLatin1(c.text)), c.expected);
    }
}

// modelIndex, imageVersion and imageSubType stand in for a catalogue entry, as
// CheckFirmwareVersion takes no image. force is its single argument.
struct VersionCase {
    const char* name;
    Module module;
    int modelIndex;
    int imageVersion;
    int imageSubType;
    bool force;
    int expected;
};

// Bit 7 of the module's firmware is masked before comparing: 0x85 is 133, and without the bit it
// is 5, equal to the image. Unmasked, 133 against 5 would count as older. Force skips the age
// comparison, and so does a differing sub-type, but a boot loader type such as 21 is still
// reported when forced.
TEST_F(FirmwareChecks, TheObdEmulatorsVersionIsComparedWithTheCatalogues) {
    const VersionCase cases[] = {
        {"newer", {.type = 13}, 0, 6, 0, false, 0},
        {"newer, pair's second type", {.type = 29}, 0, 6, 0, false, 0},
        {"model 1", {.type = 28}, 1, 6, 0, false, 0},
        {"model 2", {.type = 11}, 2, 6, 0, false, 0},
        {"other model", {.type = 12}, 0, 6, 0, false, kOtherDeviceImage},
        {"no model", {.type = 13}, 3, 6, 0, false, kOtherDeviceImage},
        {"the same", {.type = 13}, 0, 5, 0, false, kSameImage},
        {"bit 7 ignored", {.type = 13, .firmware = 0x85}, 0, 5, 0, false, kSameImage},
        {"older", {.type = 13, .firmware = 6}, 0, 5, 0, false, kOlderImage},
        {"other sub-type", {.type = 13, .firmware = 6}, 0, 5, 1, false, 0},
        {"forced", {.type = 13, .firmware = 6}, 0, 5, 0, true, 0},
        {"forced 84", {.type = 84, .firmware = 6}, 0, 5, 0, true, kBootLoader},
        {"boot loader 5",
         {.type = 13, .bootLoader = true, .bootLoaderType = 5},
         0,
         6,
         0,
         false,
         kBootLoaderType5},
        {"boot loader 21",
         {.type = 84, .bootLoader = true, .bootLoaderType = 21},
         0,
         6,
         0,
         true,
         kBootLoaderType21},
        {"boot loader of another type",
         {.type = 13, .bootLoader = true, .bootLoaderType = 8},
         0,
         6,
         0,
         false,
         kBootLoader},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        identify(c.module);
        // These members of the serial module are input to the check just like Identity, and they
        // persist, so all three are set for each row.
        modules.serial->ImageModelIndex = c.modelIndex;
        modules.serial->ImageVersion = c.imageVersion;
        modules.serial->ImageSubType = c.imageSubType;
        EXPECT_EQ(modules.serial->CheckFirmwareVersion(c.force), c.expected);
    }
}

}  // namespace
