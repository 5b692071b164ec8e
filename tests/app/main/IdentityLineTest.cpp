/*
 * Checks how app::deviceIdentityView turns a module's identity, the edition, a subtype setting and
 * two flags into the text line, the pages to open and the state of several controls. Most cases
 * are rows of one table: a Module becomes a DeviceIdentity through identityOf, the view is
 * computed, and its fields are compared with an Expected. The smaller tests after the table cover
 * view fields that the table does not compare, and the mapping from customer codes to combo
 * indexes. No window is created.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/main/IdentityLine.h"

namespace {

using app::PageStep;
using Kind = PageStep::Kind;

const PageStep kTap{Kind::CatalogueTap};
const PageStep kObd{Kind::CatalogueObd};

// A bar button step is told apart by its tag, so bar(8) and bar(2) are different pages to the
// comparison, whereas the two constants above carry no tag of their own.
PageStep bar(int tag) {
    return {Kind::BarButton, tag};
}

// The module as a row describes it. Trailing arguments may be left out: {40, 3, 12} is type 40,
// subtype 3, version 12 with subversion 0, no flags set, and linked.
struct Module {
    Module(int type, int sub, int version, int subVersion = 0, bool boot = false,
           bool partNumber = false, bool highVariant = false, bool linked = true)
        : type(type),
          sub(sub),
          version(version),
          subVersion(subVersion),
          boot(boot),
          partNumber(partNumber),
          highVariant(highVariant),
          linked(linked) {}
    int type;
    int sub;
    // The bootloader rows give -1 here and expect a word in place of the number. For type 13 the
    // subtype then picks the text: 3 gives "UPDATER F870", 5 gives "UPDATER F873A", 21 gives
    // "UPDATER F1823" and 0 plain "BOOTLOADER". In the row with 0x81 the line shows (1), so bit 7
    // is not part of the displayed version.
    int version;
    // Shown by some types and not by others: type 60 with 7 and 2 reads "V: 7.2", while type 40
    // prints its version alone. In bootloader mode type 60 puts it in brackets, as in "Bootloader
    // (1)".
    int subVersion;
    bool boot;
    // Switches the line to another name and a part number: type 60, subtype 0 reads "Tessic -
    // Zul313N" without it and "Sarnik - 741300005" with it.
    bool partNumber;
    // Set in the two TAP_CAN rows, where subtype 6 reads HALL and 7 reads IND.
    bool highVariant;
    bool linked;
};

// What the view must contain. An empty optional is itself an expectation: the view must leave that
// field empty too, so a row that omits a trailing argument still checks it.
struct Expected {
    Expected(const char* line, std::vector<PageStep> pages, std::optional<int> variant = {},
             bool cylinders = false, bool degreeLabels = true, std::optional<bool> relays = {},
             std::optional<bool> centralPoll = {})
        : line(line),
          pages(std::move(pages)),
          variant(variant),
          cylinders(cylinders),
          degreeLabels(degreeLabels),
          relays(relays),
          centralPoll(centralPoll) {}
    const char* line;
    // Compared as a sequence, so order counts: {kTap, bar(10)} means the catalogue step first and
    // the bar button after it.
    std::vector<PageStep> pages;
    // Filled for the OBD types when the catalogue is on: type 13 gives 0, 12 gives 1, 11 gives 2
    // and 84 gives 3. The type 81 row has the catalogue off and expects neither a variant nor a
    // page.
    std::optional<int> variant;
    // True in the type 34 rows, whether the module is linked or not, and false in the rest.
    bool cylinders;
    // True unless a row says otherwise; the two TAP_CAN rows are the ones that turn it off.
    bool degreeLabels;
    // Has a value in the type 60 rows alone: true for subtypes 0 and 1, false for 2, 4, 5, 6 and
    // 7.
    std::optional<bool> relays;
    // Three states matter here. The type 60 rows expect true with a model and empty without one,
    // while the type 89 row with neither catalogue nor model expects an explicit false.
    std::optional<bool> centralPoll;
};

struct IdentityCase {
    IdentityCase(const char* name, Module module, int edition, bool catalogue, bool model,
                 Expected expected, int subTypeSetting = 0)
        : name(name),
          module(module),
          edition(edition),
          catalogue(catalogue),
          model(model),
          expected(std::move(expected)),
          subTypeSetting(subTypeSetting) {}
    // Also becomes the generated test's name, so it must be unique within the table and hold
    // nothing but letters, digits and underscores.
    const char* name;
    Module module;
    // Chooses the naming of the same hardware: {40, 0, 12} reads "Drevo - Zul307N" under 0 and
    // "QELT300" under 1.
    int edition;
    // For {40, 0, 12} the catalogue leads to kTap; with it off, a model leads to bar(8), and with
    // both off no page is opened.
    bool catalogue;
    bool model;
    Expected expected;
    // Matters to the type 34 rows: 6 adds "(Standard)", 3 adds "(Sequential)", and 9, which has no
    // text, adds nothing. The offline row passes 6 and still expects the module's own "-03" with
    // no suffix.
    int subTypeSetting;

    // GoogleTest finds this overload by argument lookup and prints the case name in a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }
};

// Fields not assigned here keep whatever DeviceIdentity gives them by default, so a new view rule
// that reads another field needs a new Module member as well.
DeviceIdentity identityOf(const Module& m) {
    DeviceIdentity id;
    id.DeviceType = m.type;
    id.DeviceSubType = m.sub;
    id.FirmwareVersion = m.version;
    id.FirmwareSubVersion = m.subVersion;
    id.BootloaderMode = m.boot;
    id.SubTypeBit6 = m.partNumber;
    id.FamilyHighVariant = m.highVariant;
    id.DeviceOnline = m.linked;
    return id;
}

class IdentityLineTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityLineTest, ShowsTheLinePageAndControlsOfTheModule) {
    const IdentityCase& c = GetParam();
    const DeviceIdentity id = identityOf(c.module);
    // The argument order is not that of IdentityCase: the subtype setting comes right after the
    // edition. Both are ints, so swapping them would compile without complaint.
    const app::IdentityView view =
        app::deviceIdentityView({id, c.edition, c.subTypeSetting, c.catalogue, c.model});
    // The line is optional; stopping here keeps the next check from dereferencing an empty one.
    ASSERT_TRUE(view.line);
    EXPECT_EQ(*view.line, QString::fromLatin1(c.expected.line));
    EXPECT_EQ(view.pages, c.expected.pages);
    EXPECT_EQ(view.deviceVariant, c.expected.variant);
    EXPECT_EQ(view.cylinderControlsVisible, c.expected.cylinders);
    EXPECT_EQ(view.degreeLabelsVisible, c.expected.degreeLabels);
    EXPECT_EQ(view.relayControlsEnabled, c.expected.relays);
    EXPECT_EQ(view.centralPoll, c.expected.centralPoll);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityLineTest,
    ::testing::Values(
        IdentityCase{"Drevo_Sub3", {40, 3, 12}, 0, true, true,
                     {"Drevo - Zul307N-03   V: 12", {kTap}}},
        IdentityCase{"Drevo_Sub12", {70, 12, 12}, 0, true, true,
                     {"Drevo - Zul307N-12   V: 12", {kTap}}},
        IdentityCase{"Drevo_NoSub_ModelPage", {40, 0, 12}, 0, false, true,
                     {"Drevo - Zul307N    V: 12", {bar(8)}}},
        IdentityCase{"Drevo_NoCatalogueNoModel", {40, 0, 12}, 0, false, false,
                     {"Drevo - Zul307N    V: 12", {}}},
        IdentityCase{"Qelt300_NoSub", {40, 0, 12}, 1, true, true, {"QELT300   V: 12", {kTap}}},
        IdentityCase{"Qelt300_Sub3", {40, 3, 12}, 1, true, true, {"QELT300-03   V: 12", {kTap}}},
        IdentityCase{"Lutrin_BootLoader", {21, 4, -1, 0, true}, 0, false, true,
                     {"Lutrin - Zul308N   V: Bootloader", {kTap}}},
        IdentityCase{"Lutrin_NoModel", {47, 0, 9}, 0, false, false,
                     {"Lutrin - Zul308N   V: 9", {bar(2)}}},
        IdentityCase{"Qelt400_Sub5", {76, 5, 9}, 1, false, true, {"QELT400-05   V: 9", {bar(8)}}},
        IdentityCase{"Tessic_Sub4", {60, 4, 7, 2}, 0, true, true,
                     {"Tessic - Zul313N   V: 7.2   P: 4", {kTap, bar(10)}, {}, false, true, false,
                      true}},
        IdentityCase{"Qelt500_Sub1", {60, 1, 7, 2}, 1, true, false,
                     {"QELT500   V: 7.2   P: 1", {kTap, bar(2)}, {}, false, true, true}},
        IdentityCase{"Sarnik_PartNumber", {60, 0, 7, 2, false, true}, 0, false, true,
                     {"Sarnik - 741300005   V: 7.2", {bar(10)}, {}, false, true, true, true}},
        IdentityCase{"Tessic_BootLoader", {60, 0, -1, 1, true}, 0, true, false,
                     {"Tessic - Zul313N   V: Bootloader (1)", {kTap, bar(2)}, {}, false, true,
                      true}},
        IdentityCase{"Mubrel3H", {60, 5, 7, 2}, 0, true, true,
                     {"Mubrel - Zul315N-3H   V: 7.2", {kTap, bar(10)}, {}, false, true, false,
                      true}},
        IdentityCase{"Qelt600_3H", {60, 5, 7, 2}, 1, false, true,
                     {"QELT600-3H   V: 7.2", {bar(10)}, {}, false, true, false, true}},
        IdentityCase{"Ulvar_Sub2", {60, 2, 7, 2, false, true}, 0, true, false,
                     {"Ulvar - 741300004   V: 7.2", {kTap, bar(2)}, {}, false, true, false}},
        IdentityCase{"Mubrel_Sub2", {60, 2, 7, 2}, 1, false, false,
                     {"QELT600   V: 7.2", {bar(2)}, {}, false, true, false}},
        IdentityCase{"TapCanHall_Model", {60, 6, 7, 2, false, false, true}, 0, true, true,
                     {"TAP_CAN - HALL   V: 7.2", {bar(10)}, {}, false, false, false, true}},
        IdentityCase{"TapCanInd_NoModel", {60, 7, 7, 2, false, false, true}, 0, true, false,
                     {"TAP_CAN - IND   V: 7.2", {bar(2)}, {}, false, false, false}},
        IdentityCase{"Quillo_Sub6", {34, 6, 5}, 0, true, true,
                     {"Quillo - Zul312N (Standard)   V: 5", {kTap}, {}, true}, 6},
        IdentityCase{"Quillo_Sub3_Model", {34, 3, 5}, 0, false, true,
                     {"Quillo - Zul312N-03 (Sequential)   V: 5", {bar(9)}, {}, true}, 3},
        IdentityCase{"Qelt200_Sub3_NoModel", {34, 3, 5}, 1, false, false,
                     {"QELT200-03 (Sequential)   V: 5", {bar(2)}, {}, true}, 3},
        IdentityCase{"Quillo_SettingOutOfTable", {34, 3, 5}, 0, true, true,
                     {"Quillo - Zul312N-03   V: 5", {kTap}, {}, true}, 9},
        IdentityCase{"Quillo_Offline", {34, 3, 5, 0, false, false, false, false}, 0, true, true,
                     {"Quillo - Zul312N-03   V: 5", {kTap}, {}, true}, 6},
        IdentityCase{"Obd282", {12, 0, 3}, 0, true, true, {"Zul282   V: 282F (3)", {kObd}, 1}},
        IdentityCase{"Lqe53", {12, 0, 3}, 1, true, true, {"LQE53   V: 53F (3)", {kObd}, 1}},
        IdentityCase{"Obd281_Bit7", {13, 2, 0x81}, 0, true, false,
                     {"Zul281   V: 281-02B (1)", {kObd}, 0}},
        IdentityCase{"Obd283_NoCatalogue", {81, 0, 4}, 0, false, true,
                     {"Zul283   V: 283E (4)", {}}},
        IdentityCase{"Obd285_Qelt", {84, 0, 2}, 1, true, true, {"Zul285   V: 285C (2)", {kObd}, 3}},
        IdentityCase{"Obd_NoLetter", {11, 0, 21}, 0, true, true,
                     {"Zul283   V: 283? (21)", {kObd}, 2}},
        IdentityCase{"ObdBoot_F870", {13, 3, -1, 0, true}, 0, true, true,
                     {"Zul281   V: UPDATER F870", {kObd}, 0}},
        IdentityCase{"ObdBoot_F873A", {13, 5, -1, 0, true}, 1, true, true,
                     {"LQE52   V: UPDATER F873A", {kObd}, 0}},
        IdentityCase{"ObdBoot_F1823", {13, 21, -1, 0, true}, 0, true, true,
                     {"Zul281   V: UPDATER F1823", {kObd}, 0}},
        IdentityCase{"ObdBoot_Other", {13, 0, -1, 0, true}, 0, true, true,
                     {"Zul281   V: BOOTLOADER", {kObd}, 0}},
        IdentityCase{"Pressure741367000", {89, 1, 3, 1}, 0, true, true,
                     {"741367000   V: 3.1", {PageStep{Kind::CataloguePressure}, bar(11)}, {},
                      false, true, {}, true}},
        IdentityCase{"Pressure741300007", {89, 2, 3, 2, false, false, false, false}, 0, false,
                     false, {"741300007   V: 3.2", {}, {}, false, true, {}, false}},
        IdentityCase{"LevelGauge", {89, 10, 3, 4}, 0, true, true,
                     {"741368000-Gal   V: 3.4", {bar(12)}, {}, false, true, {}, true}},
        IdentityCase{"LevelPsaRsa", {89, 11, 3, 5}, 0, true, true,
                     {"Level EMU (PSA-RSA)   V: 3.5", {PageStep{Kind::MenuInfo}}, {}, false, true,
                      {}, true}},
        IdentityCase{"Type89_Unknown", {89, 3, 3, 6}, 0, true, true,
                     {"Unknow   V: 3.6", {}}},
        IdentityCase{"Type95", {95, 0, 2, 1}, 0, true, true,
                     {"Level Emulator   V: 2.1", {PageStep{Kind::InfoPage}}}},
        IdentityCase{"Type99", {99, 0, 2, 3}, 0, true, true,
                     {"Level Emulator   V: 2.3", {PageStep{Kind::CatalogueLevel}, bar(4)}, {},
                      false, true, {}, true}},
        IdentityCase{"UnknownType", {77, 1, 1}, 0, true, true, {"Unknown", {}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(IdentityLine, PressureControlsFollowTheSubType) {
    // Both subtypes show the level emulator controls, but gas supply is enabled for 1 and disabled
    // for 2. Subtype 11, checked after the loop, has the same type 89 and shows none of them.
    for (const int sub : {1, 2}) {
        const DeviceIdentity id = identityOf({89, sub, 3});
        const app::IdentityView view = app::deviceIdentityView({id, 0, 0, true, true});
        EXPECT_TRUE(view.levelEmulatorControlsShown);
        EXPECT_EQ(view.gasSupplyEnabled, sub != 2);
    }
    const DeviceIdentity psa = identityOf({89, 11, 3});
    EXPECT_FALSE(app::deviceIdentityView({psa, 0, 0, true, true}).levelEmulatorControlsShown);
}

// The same module is viewed twice with the model flag on, so the catalogue flag alone accounts for
// the difference.
TEST(IdentityLine, TheReferenceGridFollowsTheMapOnlyOutsideTheCatalogue) {
    const DeviceIdentity id = identityOf({40, 0, 12});
    EXPECT_TRUE(app::deviceIdentityView({id, 0, 0, false, true}).referenceGridFollowsMap);
    EXPECT_FALSE(app::deviceIdentityView({id, 0, 0, true, true}).referenceGridFollowsMap);
}

// The module reports 3 and the setting says 6, so a result of 6 can come from nowhere but the
// setting. Once offline the result tests as false, which means that neither the setting nor the
// module's own 3 is passed on.
TEST(IdentityLine, TheType34SubTypeComesFromItsSettingOnlyWhileLinked) {
    DeviceIdentity id = identityOf({34, 3, 5});
    EXPECT_EQ(app::deviceIdentityView({id, 0, 6, true, true}).deviceSubType, 6);
    id.DeviceOnline = false;
    EXPECT_FALSE(app::deviceIdentityView({id, 0, 6, true, true}).deviceSubType);
}

TEST(CustomerCombo, MapsTheKnownCodesAndNothingElse) {
    // Pairs of code and index. The codes are sparse, so 5 lands on index 2 and 17 on 3; a code in
    // a gap, such as 2, and the negative -1 both give -1, which a QComboBox takes as no selection.
    const std::vector<std::pair<int, int>> cases{{0, 0},   {1, 1},   {5, 2},  {17, 3},
                                                 {254, 4}, {255, 5}, {2, -1}, {-1, -1}};
    for (const auto& [code, index] : cases) {
        EXPECT_EQ(app::customerComboIndex(code), index) << code;
    }
}

}  // namespace
