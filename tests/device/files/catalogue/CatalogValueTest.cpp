/*
 * Runs parseCatalogValue over a table of raw catalogue strings and compares the resulting fields
 * with the expected columns. A row pairs the raw text with the road it is read by, because the Obd
 * road cuts the text at a plus sign. Optional numbers are flattened to plain integers before
 * comparison, and a failure prints the raw string that caused it.
 */
#include <gtest/gtest.h>

#include "device/files/catalogue/CatalogValue.h"

namespace {

// Lies outside the numbers the rows expect, so an absent number stays distinct from 0, which is a
// real result for dashNumber.
constexpr int kNone = -1;

struct ValueCase {
    const char* raw;
    CatalogValueRoad road;
    const char* firmware;
    const char* cut;
    const char* hidden;
    int cylinders;  // kNone for none
    const char* reference;
    int dashNumber;  // kNone for none
};

// Lets an optional be compared with a plain table column; a parsed value of -1 would look the same
// as no value.
int orNone(const std::optional<int>& value) {
    return value.value_or(kNone);
}

TEST(CatalogValue, TakesARawValueApart) {
    // "#64" keeps "64" as hidden but yields 6 cylinders, and "#4 <@:" keeps the trailing space in
    // "4 ". A two-digit "-03" ending gives dash number 3 and no dash gives 0, while "-3" and "-3H"
    // give none and stay in the firmware name.
    const ValueCase cases[] = {
        {"  Zul307N-03 <@:Corvel 2.0.tap:@>  ", CatalogValueRoad::Plain, "Zul307N-03",
         "Zul307N-03 <@:Corvel 2.0.tap:@>", "", kNone, "Corvel 2.0.tap", 3},
        {"Zul312N #4 <@:Four.tap:@>", CatalogValueRoad::Plain, "Zul312N",
         "Zul312N #4 <@:Four.tap:@>", "4 ", 4, "Four.tap", 0},
        {"Zul312N #64", CatalogValueRoad::Plain, "Zul312N", "Zul312N #64", "64", 6, "", 0},
        {"Zul313N", CatalogValueRoad::Plain, "Zul313N", "Zul313N", "", kNone, "", 0},
        {"Zul315N-3H", CatalogValueRoad::Plain, "Zul315N-3H", "Zul315N-3H", "", kNone, "", kNone},
        {"Zul281-01 + 2 ECU <@:x:@>", CatalogValueRoad::Obd, "Zul281-01", "Zul281-01", "", kNone,
         "x", 1},
        {"Zul283-12+tail", CatalogValueRoad::Obd, "Zul283-12", "Zul283-12", "", kNone, "", 12},
        {"Zul281 A-07 + t", CatalogValueRoad::Obd, "Zul281", "Zul281 A-07", "", kNone, "", 7},
        // Malformed values: the road refuses what they choose, nothing throws.
        {"Zul307N-x3", CatalogValueRoad::Plain, "Zul307N-x3", "Zul307N-x3", "", kNone, "", kNone},
        {"Zul307N-3", CatalogValueRoad::Plain, "Zul307N-3", "Zul307N-3", "", kNone, "", kNone},
        {"Zul307N-", CatalogValueRoad::Plain, "Zul307N-", "Zul307N-", "", kNone, "", kNone},
        {"Zul313N #x", CatalogValueRoad::Plain, "Zul313N", "Zul313N #x", "x", kNone, "", 0},
        {"Zul313N #", CatalogValueRoad::Plain, "Zul313N", "Zul313N #", "", kNone, "", 0},
        {"Zul313N <@:open", CatalogValueRoad::Plain, "Zul313N", "Zul313N <@:open", "", kNone, "",
         0},
        {"", CatalogValueRoad::Obd, "", "", "", kNone, "", 0},
        {"+", CatalogValueRoad::Obd, "", "", "", kNone, "", 0},
    };
    for (const ValueCase& row : cases) {
        const CatalogValue value = parseCatalogValue(QString::fromLatin1(row.raw), row.road);
        const QString raw = QString::fromLatin1(row.raw);
        EXPECT_EQ(value.firmware, QString::fromLatin1(row.firmware)) << row.raw;
        EXPECT_EQ(value.cut, QString::fromLatin1(row.cut)) << row.raw;
        EXPECT_EQ(value.hidden, QString::fromLatin1(row.hidden)) << row.raw;
        // Derived from the raw text, since hidden alone cannot tell "Zul313N #" from "Zul313N":
        // both leave it empty.
        EXPECT_EQ(value.hasHash, raw.contains(u'#')) << row.raw;
        EXPECT_EQ(orNone(value.cylinders), row.cylinders) << row.raw;
        EXPECT_EQ(value.reference, QString::fromLatin1(row.reference)) << row.raw;
        EXPECT_EQ(orNone(value.dashNumber), row.dashNumber) << row.raw;
    }
}

}  // namespace
