/*
 * Follows a simulated module through its normal, programming and boot loader states while firmware
 * is written to it. Each test builds a module from an identity, sets the programming type, sends a
 * block and then compares the returned code, the state, the identity and the posted progress. An
 * accepted image puts the module in normal state with the identity from the image header, while an
 * accepted loader puts it in the boot loader. A refused or failed write must leave state and
 * identity as they were, so the tests can repeat a call without setting up again. The call log
 * serves to check whole sequences.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "runtime/protozul/ImageRecords.h"
#include "runtime/protozul/SimulatedModule.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/runtime/protozul/SimulatorTesting.h"
#include "tests/support/ProgrammingImages.h"

namespace {

using namespace protozul;
using namespace simulator_testing;
using namespace testing_support;
namespace code = protozul::programming;

// One logged call reduced to what the tests compare. The values keep the order of the log, so
// expected lists must follow it.
struct Step {
    Operation operation;
    std::vector<std::int32_t> values;
    std::int64_t result;
};

// The programming calls of the log with what they recorded.
std::vector<Step> programmingSteps(const CallLog& log) {
    std::vector<Step> steps;
    for (const Call& call : log.calls()) {
        switch (call.operation) {
            case Operation::SetProgrammingType:
            case Operation::EnterProgrammingMode:
            case Operation::EnterNormalMode:
            case Operation::ProgramFirmware:
            case Operation::ProgramFirmwareAlt:
                steps.push_back({call.operation, call.values, call.result});
                break;
            // Any other operation is dropped, so calls made in between for checking, such as
            // identification, need no place in the expected lists.
            default:
                break;
        }
    }
    return steps;
}

// The log holds a state as a plain number among its values, so the states are converted once here
// for the expected lists.
constexpr std::int32_t kNormal = std::int32_t(ModuleState::Normal);
constexpr std::int32_t kProgramming = std::int32_t(ModuleState::Programming);
constexpr std::int32_t kBootLoader = std::int32_t(ModuleState::BootLoader);

// Replays the posts as a progress bar would: a set replaces the value and any other mode adds to
// it. Posts of (0, set), (20, add), (20, add) give 40, and no posts give 0.
std::int64_t progressTotal(const RecordingSink& sink) {
    std::int64_t total = 0;
    for (const auto& [step, mode] : sink.progress)
        total = mode == protocol::kProgressSet ? step : total + step;
    return total;
}

bool disconnectedPosted(const RecordingSink& sink) {
    // The binding named code hides the namespace alias of that name inside this loop.
    for (const auto& [code, value] : sink.events) {
        if (code == protocol::kEventDisconnected)
            return true;
    }
    return false;
}

// A running module of a 307 processor, whose firmware goes in after a loader.
std::unique_ptr<SimulatedModule> processor307(RecordingSink& sink) {
    auto module = connectedModule(dictionaryProfile(
        {.customer = 5, .type = 40, .subType = 0, .firmware = 9, .bootLoader = {}}));
    // The module posts to this sink from here on, so callers declare the sink before the module
    // and it is destroyed after it.
    module->SetNotifyWindow(&sink);
    // Drops whatever connecting has logged, which leaves only the calls of the test.
    module->log().clear();
    return module;
}

TEST(SimulatedProgramming, LoaderThenImageThenImageInProgrammingMode) {
    RecordingSink sink;
    auto module = processor307(sink);
    const auto loader = imageBlock(loaderText(5));
    const auto image = imageBlock(imageText({.type = 40, .version = 10}));

    module->SetProgrammingType(4);
    EXPECT_EQ(module->ProgramFirmware(loader, 2, 0, 0), code::kAccepted);
    // An accepted loader takes the running module to its boot loader and drops the link, although
    // programming mode was never entered.
    EXPECT_EQ(module->state(), ModuleState::BootLoader);
    EXPECT_FALSE(module->IsLinkOpen());
    DeviceIdentification id{};
    ASSERT_TRUE(module->IdentifyOnPort(id, module->GetPort(), module->GetPort()));
    // In the boot loader the type, 40, stands in the fifth byte, whereas a running module reports
    // it in the second.
    EXPECT_EQ(id, (DeviceIdentification{5, 3, 5, 0, 40, 0}));
    // The boot loader answers identification but refuses the link. The way back to normal state is
    // the image written below.
    EXPECT_FALSE(module->OpenLink());

    module->SetProgrammingType(4);
    EXPECT_EQ(module->ProgramFirmware(image, 2, 0, 0), code::kAccepted);
    EXPECT_EQ(module->state(), ModuleState::Normal);
    // Now running, the module takes the same image again through programming mode. The accepted
    // write returns it to normal state by itself, so the closing call finds it there already.
    module->EnterProgrammingMode();
    module->SetProgrammingType(4);
    EXPECT_EQ(module->ProgramFirmware(image, 2, 0, 0), code::kAccepted);
    module->EnterNormalMode();

    const std::int32_t size = std::int32_t(image.size());
    const std::int32_t loaderSize = std::int32_t(loader.size());
    // The values of a write are the parameter, the two further arguments, the size of the whole
    // block, the programming type and the state after the call. The loader therefore ends with
    // kBootLoader and both images with kNormal.
    const std::vector<Step> expected = {
        {Operation::SetProgrammingType, {4}, 0},
        {Operation::ProgramFirmware, {2, 0, 0, loaderSize, 4, kBootLoader}, 0},
        {Operation::SetProgrammingType, {4}, 0},
        {Operation::ProgramFirmware, {2, 0, 0, size, 4, kNormal}, 0},
        {Operation::EnterProgrammingMode, {kProgramming}, 0},
        {Operation::SetProgrammingType, {4}, 0},
        {Operation::ProgramFirmware, {2, 0, 0, size, 4, kNormal}, 0},
        {Operation::EnterNormalMode, {kNormal}, 0},
    };
    const std::vector<Step> steps = programmingSteps(module->log());
    // Asserted before the loop, which indexes both lists with the same i.
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].operation, expected[i].operation);
        EXPECT_EQ(steps[i].values, expected[i].values);
        EXPECT_EQ(steps[i].result, expected[i].result);
    }
    EXPECT_EQ(module->profile().identity.firmware, 10);
    // The restarts dropped the link, yet no disconnect may have been posted for it.
    EXPECT_FALSE(disconnectedPosted(sink));
}

TEST(SimulatedProgramming, ModeOnImageModeOffThroughEitherEntry) {
    for (bool alternative : {false, true}) {
        SCOPED_TRACE(alternative);
        RecordingSink sink;
        auto module = connectedModule(dictionaryProfile(
            {.customer = 1, .type = 60, .subType = 1, .firmware = 12, .bootLoader = {}}));
        module->SetNotifyWindow(&sink);
        module->log().clear();
        const auto image = imageBlock(imageText({.type = 60, .subType = 1, .version = 13}));

        module->EnterProgrammingMode();
        module->SetProgrammingType(5);
        const int result = alternative ? module->ProgramFirmwareAlt(image, 32, 0, 0)
                                       : module->ProgramFirmware(image, 32, 0, 0);
        module->EnterNormalMode();

        EXPECT_EQ(result, code::kAccepted);
        const std::vector<Step> steps = programmingSteps(module->log());
        ASSERT_EQ(steps.size(), 4u);
        // The steps are mode on, type, write, mode off, so index 2 is the write, the only step
        // that depends on the entry used.
        EXPECT_EQ(steps[2].operation,
                  alternative ? Operation::ProgramFirmwareAlt : Operation::ProgramFirmware);
        EXPECT_EQ(steps[2].values[code::kParameterValue], 32);
        EXPECT_EQ(steps[2].values[code::kTypeValue], 5);
        ASSERT_FALSE(sink.progress.empty());
        EXPECT_EQ(sink.progress.front(), std::make_pair(std::int64_t(0), protocol::kProgressSet));
        EXPECT_EQ(progressTotal(sink), 100);
    }
}

TEST(SimulatedProgramming, ARestartRunsTheImagesIdentityAndDropsTheLinkSilently) {
    RecordingSink sink;
    auto module = connectedModule(dictionaryProfile(
        {.customer = 1, .type = 60, .subType = 1, .firmware = 12, .bootLoader = {}}));
    module->SetNotifyWindow(&sink);
    // Events from connecting are thrown away, so the empty list checked below speaks for
    // programming alone.
    sink.events.clear();
    module->EnterProgrammingMode();
    module->SetProgrammingType(5);
    // Sub-version, personalisation and minimum version get values that differ from one another, so
    // that swapped fields would show.
    const auto image = imageBlock(imageText({.type = 60,
                                             .subType = 1,
                                             .version = 14,
                                             .subVersion = 3,
                                             .personalisation = 7,
                                             .minimumHigh = 2,
                                             .minimumLow = 1}));
    ASSERT_EQ(module->ProgramFirmware(image, 32, 0, 0), code::kAccepted);

    EXPECT_EQ(module->state(), ModuleState::Normal);
    EXPECT_FALSE(module->inProgrammingMode());
    EXPECT_FALSE(module->IsLinkOpen());
    EXPECT_TRUE(sink.events.empty());

    // What identification reads again finds the new firmware.
    DeviceIdentification id{};
    ASSERT_TRUE(module->IdentifyOnPort(id, module->GetPort(), module->GetPort()));
    // The first byte goes from 1 to 255 and the version from 12 to 14. Sub-version 3 and
    // personalisation 7 do not show in these six bytes and are checked through the entries below.
    EXPECT_EQ(id, (DeviceIdentification{255, 60, 1, 14, 0, 0}));
    ASSERT_TRUE(module->OpenLink());
    // The minimum version joins two header fields in one value: high 2 and low 1 give 2 * 256 + 1
    // = 513.
    const struct {
        const char* entry;
        std::int32_t value;
    } cells[] = {{"SottoVersioneFW", 3},
                 {"PersonalizzazioneFW", 7},
                 {"MinimaVersioneSoftwarePC", 2 * 256 + 1},
                 {"Cliente313N", 255}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.entry);
        EXPECT_EQ(module->entryValues(cell.entry), std::vector<std::int32_t>{cell.value});
    }
    std::int32_t subVersion = 0;
    // A read of code 34 over the reopened link must agree with the sub-version held in the
    // dictionary entry.
    ASSERT_TRUE(module->ReadSingle(unpaged(34), std::span(&subVersion, 1)));
    EXPECT_EQ(subVersion, 3);
}

TEST(SimulatedProgramming, AModuleFoundInItsBootLoaderTakesFirmwareWithoutProgrammingMode) {
    RecordingSink sink;
    // A boot loader number in the identity, here 5 where other tests leave it empty, makes the
    // module start in its boot loader.
    SimulatedModule module(dictionaryProfile(
        {.customer = 5, .type = 95, .subType = 0, .firmware = 0, .bootLoader = 5}));
    module.SetNotifyWindow(&sink);
    EXPECT_EQ(module.state(), ModuleState::BootLoader);
    // No link is opened and no mode entered: in this state the right programming type and
    // parameter are enough.
    module.SetProgrammingType(5);
    EXPECT_EQ(module.ProgramFirmware(imageBlock(imageText({.type = 95, .version = 3})), 2, 0, 0),
              code::kAccepted);
    EXPECT_EQ(module.state(), ModuleState::Normal);
    EXPECT_EQ(module.profile().identity.bytes(), (DeviceIdentification{255, 95, 0, 3, 0, 0}));
    EXPECT_EQ(progressTotal(sink), 100);
}

TEST(SimulatedProgramming, AModuleOfTypeSevenTakesTheRewrittenFirstLine) {
    auto module = connectedModule(dictionaryProfile(
        {.customer = 1, .type = 60, .subType = 6, .firmware = 20, .bootLoader = {}}));
    module->EnterProgrammingMode();
    module->SetProgrammingType(7);
    std::string text = imageText({.type = 60, .subType = 6, .version = 21});
    ASSERT_TRUE(text.starts_with("S01D0000454E4352"));
    // The image is refused while it keeps its usual first record. The refusal changes neither mode
    // nor type, so the rewritten block can follow at once.
    EXPECT_EQ(module->ProgramFirmware(imageBlock(text), 32, 0, 0), code::kBadRecord);
    // As many characters are overwritten as are put in, so the text keeps its length and the later
    // records their place.
    text.replace(0, kEcuRewrite.size(), kEcuRewrite);
    EXPECT_EQ(module->ProgramFirmware(imageBlock(text), 32, 0, 0), code::kAccepted);
    EXPECT_EQ(module->profile().identity.firmware, 21);
}

// One row of the table below: the module to build, whether programming mode is entered, the
// arguments of the write and the code it must return.
struct Refusal {
    const char* name;
    Identity identity;
    bool programmingMode;
    int programmingType;
    int parameter;
    std::vector<std::uint8_t> block;
    int code;
};

// The count must not exceed the length of the text: the unsigned subtraction would wrap and substr
// would return the whole text.
std::string withoutLast(std::string text, std::size_t characters) {
    return text.substr(0, text.size() - characters);
}

TEST(SimulatedProgramming, EveryRefusalHasItsCodeAndChangesNothing) {
    const Identity tap{.customer = 1, .type = 60, .subType = 1, .firmware = 12, .bootLoader = {}};
    // 0x41 is sub-type 1 with bit 6 set, for which 32 is no longer the right parameter.
    const Identity tapBit6{
        .customer = 1, .type = 60, .subType = 0x41, .firmware = 12, .bootLoader = {}};
    const Identity inLoader{
        .customer = 1, .type = 60, .subType = 1, .firmware = 12, .bootLoader = 5};
    const std::string good = imageText({.type = 60, .subType = 1, .version = 13});
    const std::string other = imageText({.type = 89, .subType = 1, .version = 13});
    using fwimage::Defect;
    // Rows depart from a call that is accepted elsewhere: tap in programming mode, type 5,
    // parameter 32 and the good image. Two rows in normal state show the order of the checks: the
    // good image is refused for the missing mode, but the other one for its device type, so the
    // type is judged first. Records after the terminator get the same code as a missing
    // terminator.
    const Refusal refusals[] = {
        {"length prefix too long", tap, true, 5, 32,
         [&] {
             auto b = imageBlock(good);
             // Raises the lowest byte of the length, so the declared size is one too large. A byte
             // of 255 would wrap to 0, and the prefix would still be wrong.
             b[0] += 1;
             return b;
         }(),
         code::kBadBlock},
        {"no prefix at all", tap, true, 5, 32, {1, 0, 0}, code::kBadBlock},
        {"programming type 4 for a type-60 module", tap, true, 4, 32, imageBlock(good),
         code::kWrongProgrammingType},
        {"programming type 7 for sub-type 1", tap, true, 7, 32, imageBlock(good),
         code::kWrongProgrammingType},
        {"parameter 2 for a type-60 module", tap, true, 5, 2, imageBlock(good),
         code::kWrongParameter},
        {"parameter 32 where bit 6 asks for 58", tapBit6, true, 5, 32, imageBlock(good),
         code::kWrongParameter},
        {"a bad checksum", tap, true, 5, 32,
         imageBlock(imageText({.type = 60, .subType = 1}, 4, Defect::BadChecksum)),
         code::kBadRecord},
        {"a line that is no record", tap, true, 5, 32, imageBlock("hello\r\n" + good),
         code::kBadRecord},
        {"a record cut short", tap, true, 5, 32, imageBlock(withoutLast(good, 3)),
         code::kBadRecord},
        {"a non-hexadecimal header", tap, true, 5, 32,
         imageBlock(imageText({.type = 60, .subType = 1}, 4, Defect::NonHexHeader)),
         code::kBadRecord},
        {"no terminator", tap, true, 5, 32,
         imageBlock(imageText({.type = 60, .subType = 1}, 4, Defect::NoTerminator)),
         code::kNoTerminator},
        {"records after the terminator", tap, true, 5, 32, imageBlock(good + good),
         code::kNoTerminator},
        {"one S0 record", tap, true, 5, 32,
         imageBlock(imageText({.type = 60, .subType = 1}, 4, Defect::OneS0)),
         code::kUnreadableHeader},
        {"firmware in normal state", tap, false, 5, 32, imageBlock(good),
         code::kNotInProgrammingMode},
        {"another type in normal state", tap, false, 5, 32, imageBlock(other),
         code::kWrongDeviceType},
        {"another type in programming mode", tap, true, 5, 32, imageBlock(other),
         code::kWrongDeviceType},
        {"a loader in programming mode", tap, true, 5, 32, imageBlock(loaderText(5)),
         code::kWrongDeviceType},
        {"another type in the boot loader", inLoader, false, 5, 32, imageBlock(other),
         code::kWrongDeviceType},
        {"a loader in the boot loader", inLoader, false, 5, 32, imageBlock(loaderText(5)),
         code::kWrongDeviceType},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        SimulatedModule module(dictionaryProfile(r.identity));
        RecordingSink sink;
        module.SetNotifyWindow(&sink);
        if (r.programmingMode)
            module.EnterProgrammingMode();
        module.SetProgrammingType(r.programmingType);
        // Taken after the mode and type calls, so it is the state the refused write must leave
        // alone, be it normal, programming or boot loader.
        const ModuleState before = module.state();

        EXPECT_EQ(module.ProgramFirmware(r.block, r.parameter, 0, 0), r.code);
        EXPECT_EQ(module.state(), before);
        EXPECT_EQ(module.profile().identity.bytes(), r.identity.bytes());
        // An empty list means the refusal came before even the opening post that sets progress to
        // 0.
        EXPECT_TRUE(sink.progress.empty());
    }
}

TEST(SimulatedProgramming, AnInjectedFailureStopsTheWriteAtItsRecord) {
    const Identity tap{.customer = 1, .type = 60, .subType = 1, .firmware = 12, .bootLoader = {}};
    const auto image = imageBlock(imageText({.type = 60, .subType = 1, .version = 13}, 5));
    // Five records are worth 20 each. Failing at record 3 leaves two written, so 40; failing at 5
    // leaves four, so 80. Number 6 lies past the last record: progress has reached 100 and the
    // call still fails.
    struct Case {
        std::size_t failAt;
        std::int64_t progress;
    } cases[] = {{1, 0}, {3, 40}, {5, 80}, {6, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        SimulatedModule module(dictionaryProfile(tap));
        RecordingSink sink;
        module.SetNotifyWindow(&sink);
        module.EnterProgrammingMode();
        module.SetProgrammingType(5);
        module.failProgrammingAt(c.failAt);

        EXPECT_EQ(module.ProgramFirmware(image, 32, 0, 0), code::kWriteFailed);
        EXPECT_EQ(progressTotal(sink), c.progress);
        EXPECT_EQ(module.state(), ModuleState::Programming);
        // The new version is taken over only when the write is accepted, so 12 stays even in the
        // case where progress reached 100.
        EXPECT_EQ(module.profile().identity.firmware, 12);

        // The failure is spent: the write can be repeated.
        sink.progress.clear();
        EXPECT_EQ(module.ProgramFirmware(image, 32, 0, 0), code::kAccepted);
        EXPECT_EQ(progressTotal(sink), 100);
    }
}

TEST(SimulatedProgramming, ProgressAddsUpToAHundredForAnyNumberOfRecords) {
    const Identity tap{.customer = 1, .type = 60, .subType = 1, .firmware = 12, .bootLoader = {}};
    // The counts strain the division of 100: 0 has no record to carry it, 3 and 7 leave a
    // remainder, and 150 means less than one percent a record.
    for (std::size_t records : {0u, 1u, 3u, 7u, 150u}) {
        SCOPED_TRACE(records);
        SimulatedModule module(dictionaryProfile(tap));
        RecordingSink sink;
        module.SetNotifyWindow(&sink);
        module.EnterProgrammingMode();
        module.SetProgrammingType(5);
        ASSERT_EQ(module.ProgramFirmware(imageBlock(imageText({.type = 60, .subType = 1}, records)),
                                         32, 0, 0),
                  code::kAccepted);
        EXPECT_EQ(sink.progress.front(), std::make_pair(std::int64_t(0), protocol::kProgressSet));
        // Later posts must all be additions, so even an image with no records gets its 100 as an
        // added step.
        for (std::size_t i = 1; i < sink.progress.size(); ++i)
            EXPECT_EQ(sink.progress[i].second, protocol::kProgressAdd);
        EXPECT_EQ(progressTotal(sink), 100);
    }
}

TEST(SimulatedProgramming, TheChosenCallOfASequenceFailsAloneWithItsCode) {
    RecordingSink sink;
    auto module = processor307(sink);
    const auto loader = imageBlock(loaderText(5));
    const auto image = imageBlock(imageText({.type = 40, .version = 10}));
    // Counts calls, not records: the loader is the first write and the image the second, which
    // must answer 17.
    module->failProgrammingCall(2, 17);

    module->SetProgrammingType(4);
    EXPECT_EQ(module->ProgramFirmware(loader, 2, 0, 0), code::kAccepted);
    EXPECT_EQ(module->ProgramFirmware(image, 2, 0, 0), 17);
    // The failed call leaves the boot loader running and firmware 9 in the identity, so the same
    // image can simply be sent again. Type 4, set once, serves all three writes.
    EXPECT_EQ(module->state(), ModuleState::BootLoader);
    EXPECT_EQ(module->profile().identity.firmware, 9);
    EXPECT_EQ(module->ProgramFirmware(image, 2, 0, 0), code::kAccepted);
    EXPECT_EQ(module->profile().identity.firmware, 10);
    // The log is indexed from 0, so at(1) is the second write; the injected code is logged as its
    // result.
    EXPECT_EQ(module->log().of(Operation::ProgramFirmware).at(1).result, 17);
}

}  // namespace
