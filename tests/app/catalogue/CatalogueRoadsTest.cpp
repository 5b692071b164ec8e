/*
 * Table tests for the functions that turn what a catalogue holds into a decision: which packed
 * resource an entry stands for, which staged obd file to keep, and what to do with the answer code
 * of a firmware check. Entries first pass through parseCatalogValue, on the Plain road for tap and
 * the Obd road for obd, and the parsed value then goes to the choosing function with the module's
 * type. The rows do not depend on one another, and a failing one prints its inputs.
 */
#include <gtest/gtest.h>

#include "app/catalogue/CatalogueRoads.h"
#include "device/files/catalogue/CatalogValue.h"
#include "tests/support/FakeTextSource.h"

namespace {

using app::FirmwareCheckAnswer;
using Kind = FirmwareCheckAnswer::Kind;

// Stands for an empty optional in the resource columns. It has to differ from 0, which the
// functions return as a value of its own.
constexpr int kNone = -1;

// For types 40, 70, 21, 47 and 76 the number after the dash is added to a base of the type:
// Zul307N-03 gives 21000 + 3 for type 40 and 21300 + 3 for type 70, and Zul307N without a number
// gives the bare 21000. A suffix such as -x3 or the single digit -3 gives no value, while Zul312N
// and the short 7413000 give 0.
TEST(CatalogueResources, TapEntriesChooseByModelSubTypeAndType) {
    const struct {
        const char* value;
        const char* key;
        int type;
        int subType;
        int resource;
    } rows[] = {
        {"Zul313N", "Alvora 1.6", 60, 1, 20000},
        {"Zul313N", "Alvora [HALL] 1.6", 60, 0, 20001},
        {"Zul315N-3H", "Alvora [HALL]", 60, 2, 20002},
        {"Zul315N", "x", 60, 5, 20005},
        {"741300005", "[HALL]", 60, 1, 20001},
        {"741300004 + tail", "x", 60, 3, 20002},
        {"Zul307N-03", "x", 40, 0, 21003},
        {"Zul307N-03", "x", 70, 0, 21303},
        {"Zul308N-01", "x", 21, 0, 21601},
        {"Zul308N-01", "x", 47, 0, 21901},
        {"Zul308N-12", "x", 76, 0, 22212},
        {"Zul307N", "x", 40, 0, 21000},
        {"Zul312N #4", "x", 34, 0, 0},
        {"7413000", "x", 60, 0, 0},
        {"Zul307N-x3", "x", 40, 0, kNone},
        {"Zul308N-3", "x", 21, 0, kNone},
    };
    for (const auto& row : rows) {
        const CatalogValue value =
            parseCatalogValue(QString::fromLatin1(row.value), CatalogValueRoad::Plain);
        EXPECT_EQ(
            app::tapCatalogueResource(value, QString::fromLatin1(row.key), row.type, row.subType)
                .value_or(kNone),
            row.resource)
            << row.value << " " << row.key << " " << row.type << "/" << row.subType;
    }
}

// The bases are 22900, 22800, 22700 and 23000 for types 81 to 84. The tail in Zul283-03 + x-99 is
// no part of the number, so type 82 gives 22800 + 3.
TEST(CatalogueResources, ObdEntriesOfTypes81To84ComeFromVivera) {
    const struct {
        const char* value;
        int type;
        int resource;
    } rows[] = {
        {"Zul283-03", 81, 22903}, {"Zul283-03 + x-99", 82, 22803}, {"Zul283-01", 83, 22701},
        {"Zul283-01", 84, 23001}, {"Zul283", 81, 22900},           {"Zul283-01", 13, 0},
        {"Zul283-x1", 81, kNone},
    };
    for (const auto& row : rows)
        EXPECT_EQ(
            app::obdCatalogueResource(
                parseCatalogValue(QString::fromLatin1(row.value), CatalogValueRoad::Obd), row.type)
                .value_or(kNone),
            row.resource)
            << row.value << " " << row.type;
}

// A version that is not decimal is neither kept nor deleted: read as hexadecimal, Tipo281_ab would
// be 171 and beat 004. Two names that share version 5 must resolve alike in both folder orders,
// and the loser goes to toDelete.
TEST(ObdFileChoice, KeepsTheNewestAndTheSameOneWhateverTheFolderOrder) {
    const struct {
        QStringList names;
        QString kept;
        QStringList toDelete;
        int version;
    } rows[] = {
        {{"Tipo281_007.obd", "Tipo281_012.obd"}, "Tipo281_012.obd", {"Tipo281_007.obd"}, 12},
        {{"Tipo281_012.obd", "Tipo281_007.obd"}, "Tipo281_012.obd", {"Tipo281_007.obd"}, 12},
        {{"tipo281_005.OBD", "Tipo281_005.obd", "Tipo281_003.obd"},
         "tipo281_005.OBD",
         {"Tipo281_003.obd", "Tipo281_005.obd"},
         5},
        {{"Tipo281_005.obd", "tipo281_005.OBD", "Tipo281_003.obd"},
         "tipo281_005.OBD",
         {"Tipo281_003.obd", "Tipo281_005.obd"},
         5},
        {{"Tipo281_0x5.obd", "Tipo281_ab.obd", "Tipo281_004.obd"}, "Tipo281_004.obd", {}, 4},
        {{"Tipo281_0x5.obd", ".obd", "obd"}, "", {}, 0},
    };
    for (const auto& row : rows) {
        const app::ObdFileChoice choice = app::chooseObdFile(row.names);
        EXPECT_EQ(choice.kept, row.kept) << row.names.join(u' ').toStdString();
        EXPECT_EQ(choice.toDelete, row.toDelete) << row.names.join(u' ').toStdString();
        EXPECT_EQ(choice.version, row.version) << row.names.join(u' ').toStdString();
    }
}

// A refusal carries a text; Skip and Program leave it empty. The code is part of some refusals,
// and -216 words it differently from its neighbours, in brackets.
TEST(CatalogueCheckAnswer, RefusesSkipsOrPrograms) {
    testing_support::FakeTextSource texts;
    const struct {
        int code;
        bool obd;
        Kind kind;
        const char* text;
    } rows[] = {
        {-231, false, Kind::Refuse,
         "Warning: to update this device, you must contact Zul directly"},
        {-230, false, Kind::Refuse,
         "Warning: to update this device, you must contact Zul directly"},
        {-229, true, Kind::Program, ""},
        {-218, false, Kind::Refuse, "T42 -218"},
        {-217, true, Kind::Refuse, "T42 -217"},
        {-212, false, Kind::Refuse, "T42 -212"},
        {-210, true, Kind::Refuse, "T42 -210"},
        {-214, false, Kind::Refuse, "T44"},
        {-213, false, Kind::Refuse, "T58"},
        {-216, false, Kind::Refuse, "T42 , code (-216)"},
        {-200, false, Kind::Skip, ""},
        {-215, false, Kind::Program, ""},
        {-219, false, Kind::Program, ""},
        {-235, false, Kind::Program, ""},
        {-204, false, Kind::Program, ""},
        {-222, true, Kind::Program, ""},
        {0, false, Kind::Program, ""},
    };
    for (const auto& row : rows) {
        const FirmwareCheckAnswer answer = app::catalogueCheckAnswer(row.code, row.obd, texts);
        EXPECT_EQ(answer.kind, row.kind) << row.code;
        EXPECT_EQ(answer.text.toStdString(), row.text) << row.code;
    }
}

}  // namespace
