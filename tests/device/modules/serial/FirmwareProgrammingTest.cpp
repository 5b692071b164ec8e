/*
 * Runs the programming path of the serial module against a simulated module and checks both ends:
 * the calls that reach the library and the state the module is left in. Programming opens the
 * link, fills in the programming settings and empties the call log, after which a test switches
 * programming mode, sends an image or a packed resource, and reads the log. Images are passed as
 * DataBlocks that ProgramImage may rewrite in place. After the restart that ends a programming
 * sequence the link is closed, so a test has to connect again before it can identify the module.
 */
#include <gtest/gtest.h>
#include <QFile>

#include <string>

#include "device/files/encrypted/DataBlock.h"
#include "device/link/DeviceEventCodes.h"
#include "device/modules/TextNumbers.h"
#include "tests/device/ModulesOnSimulator.h"
#include "tests/support/ProgrammingImages.h"

namespace {

using namespace deviceResult;
using protozul::Operation;

// 44 characters: S0 and 42 hex digits. The original first line has 50, as S0 is followed there by
// the six digits 1D0000. That difference explains the six characters left over behind the rewrite.
constexpr std::string_view kRewrite = "S0454E435259505445445F4543555F46494C455F565F";

DataBlock blockOf(const std::string& text) {
    return DataBlock::fromPlain(QByteArray::fromStdString(text));
}

// The simulated module of the type, connected, with the programming set-up identification
// derives from the device-type table.
class Programming {
public:
    // The settings are filled in by hand because these tests do not run the identification first.
    Programming(std::uint8_t type, std::uint8_t subType) : on(type, subType) {
        // EXPECT is used because the fatal assertions of GoogleTest return from the function and
        // cannot be used in a constructor. A failed open is reported, but the test goes on.
        EXPECT_TRUE(on.openLink());
        const dictionary::DeviceType& row = dictionary::deviceType(type);
        DeviceIdentity& id = on.serial().Identity;
        id.ProgrammingType = row.ProgrammingType;
        // A sub-type may have no rule, or a rule whose programming type is 0. In both cases the
        // value from the type's row stays. The rule replaces the programming type alone, not the
        // parameter or the selector below.
        if (const dictionary::SubTypeRule* rule = dictionary::subTypeRule(type, subType);
            rule && rule->ProgrammingType != 0)
            id.ProgrammingType = rule->ProgrammingType;
        id.ProgrammingParameter = row.ProgrammingParameter;
        id.ProgramOperationSelector = row.ProgramOperationSelector;
        // Must stay last: calls made while opening the link would otherwise count in the tests'
        // expectations.
        on.library.log().clear();
    }

    // Reduces the log to five operations in the order they were called, so that a test can compare
    // a whole sequence without listing other traffic. An operation missing from this filter would
    // go unnoticed in those comparisons.
    std::vector<Operation> programmingCalls() {
        std::vector<Operation> calls;
        for (const protozul::Call& call : on.library.log().calls()) {
            if (call.operation == Operation::ProgramFirmware ||
                call.operation == Operation::ProgramFirmwareAlt ||
                call.operation == Operation::SetProgrammingType ||
                call.operation == Operation::EnterProgrammingMode ||
                call.operation == Operation::EnterNormalMode)
                calls.push_back(call.operation);
        }
        return calls;
    }

    ModulesOnSimulator on;
};

TEST(FirmwareProgramming, AnEncryptedImageHasItsFirstRecordRewrittenInPlace) {
    Programming p(60, 6);
    const std::string text = testing_support::imageText({.type = 60, .subType = 6, .version = 10});
    // Guards the premise of the test: the rewrite has to turn this start into a different one.
    ASSERT_EQ(text.substr(0, 8), "S01D0000");
    DataBlock block = blockOf(text);

    EXPECT_EQ(p.on.serial().SetProgrammingMode(true), 0);
    EXPECT_EQ(p.on.serial().ProgramImage(block), 0);
    EXPECT_EQ(p.on.serial().SetProgrammingMode(false), 0);

    const QByteArray after = block.plain().toByteArray();
    // The length must not change, since the record is overwritten and the rest of the image keeps
    // its position.
    ASSERT_EQ(after.size(), qsizetype(text.size()));
    EXPECT_EQ(after.left(44).toStdString(), kRewrite);
    // The six characters behind the rewrite stay, and so does everything after them.
    EXPECT_EQ(after.mid(44).toStdString(), text.substr(44));
    EXPECT_EQ(
        p.programmingCalls(),
        (std::vector<Operation>{Operation::EnterProgrammingMode, Operation::SetProgrammingType,
                                Operation::ProgramFirmware, Operation::EnterNormalMode}));
    const protozul::Call program = p.on.library.log().of(Operation::ProgramFirmware).front();
    // The parameter comes from the type's row, and the programming type checked next is the one in
    // force for sub-type 6.
    EXPECT_EQ(program.values[protozul::programming::kParameterValue], 32);
    EXPECT_EQ(p.on.library.log().of(Operation::SetProgrammingType).front().values.front(), 7);
}

TEST(FirmwareProgramming, TheFirstLineOfAnEncryptedImageIsMatchedWithoutRegardToCase) {
    Programming p(60, 6);
    std::string text = testing_support::imageText({.type = 60, .subType = 6, .version = 10});
    // 50 characters cover the whole first line without its line end. The cast to unsigned char is
    // needed because tolower is undefined for negative values.
    for (std::size_t i = 0; i < 50; ++i)
        text[i] = char(std::tolower(static_cast<unsigned char>(text[i])));
    DataBlock block = blockOf(text);
    p.on.serial().SetProgrammingMode(true);
    EXPECT_EQ(p.on.serial().ProgramImage(block), 0);
}

TEST(FirmwareProgramming, ImagesWithoutTheEncryptedRecordAreRefusedOnModulesThatNeedIt) {
    Programming p(60, 6);
    const std::string ordinary = testing_support::imageText({.type = 60, .subType = 1});
    // The third text starts correctly but its line ends early. The last one is a single character
    // short: 8 for S01D0000 and 41 of the 42 digits. An almost complete match must be refused too.
    const std::string cases[] = {"", ordinary, "S01D0000454E435259\r\n" + ordinary.substr(8),
                                 "S01D0000454E435259505445445F4543555F46494C455F565"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 30));
        DataBlock block = blockOf(text);
        // Empty input has its own code, so the two refusals can be told apart.
        EXPECT_EQ(p.on.serial().ProgramImage(block),
                  text.empty() ? kEmptyHighVariantImage : kBadHighVariantFirstLine);
        // A refused block must come back unchanged; the rewrite may not begin before the line has
        // been matched.
        EXPECT_EQ(block.plain().toByteArray().toStdString(), text);
    }
    EXPECT_TRUE(p.programmingCalls().empty());
}

// Type 60 appears here with sub-type 1, which takes an ordinary image. The same kind of image is
// refused on sub-type 6 in the test above.
TEST(FirmwareProgramming, TheSelectorChoosesTheLibrarysOperation) {
    const struct {
        std::uint8_t type;
        Operation expected;
    } cases[] = {{34, Operation::ProgramFirmwareAlt}, {60, Operation::ProgramFirmware}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // A new object for each type starts with an empty log, which makes the count of one below
        // meaningful.
        Programming p(c.type, 1);
        DataBlock block = blockOf(testing_support::imageText({.type = c.type, .subType = 1}));
        p.on.serial().SetProgrammingMode(true);
        EXPECT_EQ(p.on.serial().ProgramImage(block), 0);
        EXPECT_EQ(p.on.library.log().of(c.expected).size(), 1u);
        // The whole block crosses, its length prefix included.
        EXPECT_EQ(p.on.library.log()
                      .of(c.expected)
                      .front()
                      .values[protozul::programming::kBlockSizeValue],
                  block.whole().size());
    }
}

TEST(FirmwareProgramming, ALoaderFromTheResourcePackPutsTheModuleInItsBootLoader) {
    Programming p(40, 0);
    // QFile::copy does not overwrite and returns false if the target exists. The file name is
    // appended directly, so dataFolder() has to end with a separator.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_RESOURCE_PACK_DIR "/Resources.rcc"),
                            p.on.modules.dataFolder() + QStringLiteral("Resources.rcc")));

    EXPECT_EQ(p.on.serial().ProgramFromResources(19998), 0);
    EXPECT_EQ(p.on.module().state(), protozul::ModuleState::BootLoader);
    // With the pack present, an unknown number fails quietly. The box is kept for a missing pack,
    // which has its own test below.
    EXPECT_EQ(p.on.serial().ProgramFromResources(12345), kResourceImageUnreadable);
    EXPECT_TRUE(p.on.modules.dialogs.shown().empty());
}

// The main window's two sequences: a loader, the image straight after it, then the image again in
// programming mode; or the image in programming mode alone. Each ends in a restarted module.
TEST(FirmwareProgramming, TheMainWindowsSequencesRestartTheModuleOnTheNewFirmware) {
    for (const bool withLoader : {true, false}) {
        SCOPED_TRACE(withLoader ? "loader first" : "firmware only");
        Programming p(40, 0);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMOR_RESOURCE_PACK_DIR "/Resources.rcc"),
                                p.on.modules.dataFolder() + QStringLiteral("Resources.rcc")));
        DataBlock image = blockOf(testing_support::imageText({.type = 40, .version = 23}));
        if (withLoader) {
            // The loader and the first image are sent before programming mode is switched on. The
            // same block is then sent again, so ProgramImage has to leave it usable.
            EXPECT_EQ(p.on.serial().ProgramFromResources(19998), 0);
            EXPECT_EQ(p.on.serial().ProgramImage(image), 0);
        }
        EXPECT_EQ(p.on.serial().SetProgrammingMode(true), 0);
        EXPECT_EQ(p.on.serial().ProgramImage(image), 0);
        EXPECT_EQ(p.on.serial().SetProgrammingMode(false), 0);

        EXPECT_EQ(p.on.module().state(), protozul::ModuleState::Normal);
        EXPECT_FALSE(p.on.module().IsLinkOpen());
        EXPECT_EQ(p.on.module().profile().identity.firmware, 23);
        // The loader passes through ProgramFirmware as well: loader, image and image again make 3,
        // the image alone makes 1.
        EXPECT_EQ(p.on.library.log().of(Operation::ProgramFirmware).size(), withLoader ? 3u : 1u);
    }
}

// The restarted module is a new one to the program: identifying it again reads what the image
// brought, not what the last identification left.
TEST(FirmwareProgramming, IdentifyingTheRestartedModuleReadsTheImagesValues) {
    Programming p(60, 1);
    DataBlock image = blockOf(testing_support::imageText({.type = 60,
                                                          .subType = 1,
                                                          .version = 23,
                                                          .subVersion = 4,
                                                          .personalisation = 7,
                                                          .minimumHigh = 2,
                                                          .minimumLow = 1}));
    // Fatal assertions, because the values read below mean nothing unless all three steps worked.
    ASSERT_EQ(p.on.serial().SetProgrammingMode(true), 0);
    ASSERT_EQ(p.on.serial().ProgramImage(image), 0);
    ASSERT_EQ(p.on.serial().SetProgrammingMode(false), 0);
    ASSERT_FALSE(p.on.module().IsLinkOpen());

    // Connecting alone is not enough for the values checked here; ReadIdentification follows it.
    // The first rate of the profile is used, so its list of rates must not be empty.
    ASSERT_TRUE(p.on.serial().ConnectAndIdentify(*p.on.profile.bauds.begin(), nullptr));
    ASSERT_EQ(p.on.serial().ReadIdentification(), 0);

    const DeviceIdentity& id = p.on.serial().Identity;
    EXPECT_EQ(id.FirmwareVersion, 23);
    EXPECT_EQ(id.FirmwareSubVersion, 4);
    EXPECT_EQ(id.FirmwarePersonalisation, 7);
    // The image carries the minimum as two fields, 2 and 1, and the module reports them packed:
    // 513.
    EXPECT_EQ(id.MinimumProgramVersion, 2 * 256 + 1);
    EXPECT_EQ(id.DeviceCustomerCode, 255);
}

TEST(FirmwareProgramming, WithoutThePackTheUserIsToldAndNothingIsProgrammed) {
    Programming p(40, 0);
    // Given beforehand, since the box appears inside ProgramFromResources.
    p.on.modules.dialogs.answerMessage(platform::MessageAnswer::Ok);

    EXPECT_EQ(p.on.serial().ProgramFromResources(19998), kResourceImageUnreadable);

    ASSERT_EQ(p.on.modules.dialogs.shown().size(), 1u);
    EXPECT_EQ(p.on.modules.dialogs.shown()[0].text,
              QStringLiteral("T%1").arg(texts::dataModules::kResourceLibraryNotLoaded));
    EXPECT_EQ(p.on.modules.dialogs.shown()[0].caption,
              QStringLiteral("T%1").arg(texts::dataModules::kWarningTitle));
    EXPECT_TRUE(p.programmingCalls().empty());
    // The loading function reports the missing pack through its return value.
    EXPECT_FALSE(
        p.on.serial().LoadEncryptedResource(19998, nullptr, QStringLiteral("Resources.dll")));
}

}  // namespace
