/*
 * Checks how scenario text with a "module" member becomes a Profile through the device dictionary,
 * and how text that cannot become one is refused. The first two tests go through parsed() to a
 * Profile and read its parameter cells with cells(). The table test calls parseScenario itself,
 * because there the error is the expected outcome. The last test parses nothing and pins the
 * identity, link settings and cells of defaultProfile().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "runtime/protozul/scenario/Scenario.h"

namespace {

using namespace protozul;
using Cells = std::vector<std::int32_t>;

Profile parsed(std::string_view text) {
    auto result = parseScenario(text);
    if (auto* error = std::get_if<ScenarioError>(&result)) {
        ADD_FAILURE() << "offset " << error->offset << ": " << error->reason;
        // ADD_FAILURE records the failure without leaving the function, so an empty Profile is
        // returned here; std::get below would throw on a result that holds the error.
        return {};
    }
    return std::get<Profile>(result);
}

Cells cells(const Profile& p, int code) {
    // at() throws for a code the profile lacks, so a missing parameter fails the test instead of
    // reading as an empty list.
    return p.parameters.at(code).cells;
}

TEST(DictionaryScenario, AModuleTypeWithValuesAndLinkSettings) {
    const Profile p = parsed(R"({
        "bauds": [3, 4], "ports": 2, "modulePort": 1, "protocolVersion": 2,
        "values": {"RifGiri": [9333, 4667], "NomeConfigurazione": "Prova",
                   "TipoFilo": 128, "AnticipaFase": 1, "GiriAttuali": 5833,
                   "SogliaLetturaSegnaliHall": 2},
        "module": {"type": 60, "subType": 70, "firmware": 31, "customer": 17}
    })");
    // The bytes run customer, type, sub-type, firmware; the last two stay 0 for a module that is
    // not in its boot loader.
    EXPECT_EQ(p.identity.bytes(), (DeviceIdentification{17, 60, 70, 31, 0, 0}));
    EXPECT_EQ(p.bauds, (std::set<int>{3, 4}));
    EXPECT_EQ(p.portCount, 2);
    EXPECT_EQ(p.modulePort, 1);
    EXPECT_EQ(p.protocolVersion, 2);
    // RifGiri takes eight cells. The two values given fill the first ones and the remaining six
    // become 0.
    EXPECT_EQ(cells(p, 8), (Cells{9333, 4667, 0, 0, 0, 0, 0, 0}));
    const Cells name = cells(p, 33);
    // The explicit length 6 keeps the NUL in the expected string, so this also checks that the
    // cell after the five letters is 0.
    EXPECT_EQ(std::string(name.begin(), name.begin() + 6), std::string("Prova\0", 6));
    // TipoFilo and AnticipaFase share one cell: 128 is 0x80 and 1 sets the lowest bit, which
    // together give 0x81.
    EXPECT_EQ(cells(p, 6), Cells{0x81});
    EXPECT_EQ(cells(p, 7), Cells{28}) << "initial values stay where the file sets none";
    EXPECT_EQ(cells(p, 38), Cells{17}) << "the customer cell is the identity's customer";
    EXPECT_EQ(cells(p, 61), (Cells{0, 2, 0, 0})) << "sub-type 70 is 6 with bit 6";
    EXPECT_EQ(p.packets.at(0).size(), 10u);
    // GiriAttuali lands in packet 0 and not in a parameter. 5833 is 0x16C9 and the low byte comes
    // first, so byte 0 is 0xC9.
    EXPECT_EQ(p.packets.at(0)[0], 5833 & 0xFF);
}

TEST(DictionaryScenario, LinkMembersLeftOutKeepTheBuiltInOnes) {
    const Profile p = parsed(R"({"module": {"type": 95, "bootLoader": 21}})");
    const Profile builtIn = builtInProfile();
    // With "bootLoader" the layout changes: the loader's version 21 takes the third byte and the
    // module's own type 95 moves to the fifth.
    EXPECT_EQ(p.identity.bytes(), (DeviceIdentification{0, 3, 21, 0, 95, 0}));
    EXPECT_EQ(p.bauds, builtIn.bauds);
    EXPECT_EQ(p.portCount, builtIn.portCount);
    EXPECT_EQ(p.modulePort, builtIn.modulePort);
    EXPECT_TRUE(p.packets.empty());
    // Parameter 7 has seven zero cells here, where the type 60 module above has the single cell
    // 28.
    EXPECT_EQ(cells(p, 7), Cells(7, 0));
}

TEST(DictionaryScenario, BadScenariosAreRefusedWithWhereAndWhy) {
    struct Case {
        std::string text;
        // Counted in bytes from 0, and mostly the start of the offending value, not of its name:
        // in the "type": 42 case the 42 begins at byte 20. The unclosed first text reports 23, its
        // own length.
        std::size_t offset;
        // A fragment the reported reason must contain; the empty one matches whatever the reason
        // says.
        const char* reason;
    } cases[] = {
        {R"({"module": {"type": 60})", 23, ""},
        {R"({"module": {"type": 42}})", 20, "unknown type 42"},
        {R"({"module": {"subType": 1}})", 11, "expected \"type\""},
        {R"({"module": {"type": 60, "colour": 1}})", 34, "unknown member \"colour\""},
        {R"({"module": {"type": 60}, "values": {"Colore": 1}})", 46, "unknown entry \"Colore\""},
        {R"({"module": {"type": 89}, "values": {"RifGiri": [1]}})", 47,
         "holds no entry \"RifGiri\""},
        {R"({"module": {"type": 60, "subType": 1}, "values": {"MappaAnticipiFase2": [1]}})", 72,
         "holds no entry"},
        {R"({"module": {"type": 60}, "values": {"NumeroDenti": 256}})", 51, "outside the cell"},
        {R"({"module": {"type": 60}, "values": {"NumeroDenti": 70000}})", 51,
         "expected a whole number"},
        {R"({"module": {"type": 60}, "values": {"TipoFilo": 1}})", 48, "outside the mask 0xC0"},
        {R"({"module": {"type": 60}, "values": {"GiriAbilitaAnticipo": [1, 2, 3]}})", 59,
         "takes 1 to 2 values"},
        {R"({"module": {"type": 60}, "values": {"RifGiri": "abc"}})", 47,
         "only an entry of byte cells"},
        {R"({"module": {"type": 60}, "values": {"NomeConfigurazione": "\u00e8"}})", 58,
         "printable ASCII"},
        {R"({"module": {"type": 60}, "values": {"NumeroDenti": 1, "NumeroDenti": 2}})", 69,
         "given twice"},
        {R"({"module": {"type": 60, "bootLoader": 5}, "values": {"Flags": 4}})", 62, "no cells"},
        {R"({"values": {"NumeroDenti": 1}})", 11, "needs the dictionary module"},
        {R"({"module": {"type": 60}, "identity": {"type": 60}})", 37, "cell by cell"},
        {R"({"packets": {}, "module": {"type": 60}})", 12, "cell by cell"},
        {R"({"module": {"type": 60}, "module": {"type": 61}})", 35, "given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = parseScenario(c.text);
        const auto* error = std::get_if<ScenarioError>(&result);
        // Must be fatal, since the lines below dereference the pointer; a text that parses after
        // all ends the test at that case.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->offset, c.offset) << error->reason;
        EXPECT_NE(error->reason.find(c.reason), std::string::npos) << error->reason;
    }
}

TEST(DefaultScenario, IsALivelyType60ThatAnswersOnlyAtBaudFiveOnTheThirdOfFourPorts) {
    const Profile p = defaultProfile();
    EXPECT_EQ(p.identity.bytes(), (DeviceIdentification{0, 60, 1, 12, 0, 0}));
    EXPECT_EQ(p.bauds, std::set<int>{5});
    EXPECT_EQ(p.portCount, 4);
    // Ports count from 0, so 2 is the third of the four.
    EXPECT_EQ(p.modulePort, 2);
    EXPECT_EQ(p.protocolVersion, 1);

    const Cells name = cells(p, 33);
    EXPECT_NE(name[0], 0) << "a configuration name";
    const Cells rpm = cells(p, 8);
    EXPECT_TRUE(std::ranges::all_of(rpm, [](std::int32_t raw) { return raw > 0; }));
    // The raw cells must fall for the rpm to rise, hence the reversed comparison; equal neighbours
    // are accepted.
    EXPECT_TRUE(std::ranges::is_sorted(rpm, std::greater<>())) << "rising rpm";
    const Cells tps = cells(p, 31);
    EXPECT_TRUE(std::ranges::all_of(tps, [](std::int32_t raw) { return raw > 0; }));
    EXPECT_TRUE(std::ranges::is_sorted(tps));
    EXPECT_TRUE(std::ranges::any_of(cells(p, 9), [](std::int32_t raw) { return raw != 0; }));
    EXPECT_EQ(cells(p, 7), Cells{28});
    EXPECT_TRUE(std::ranges::any_of(p.packets.at(0), [](std::uint8_t b) { return b != 0; }));
}

}  // namespace
