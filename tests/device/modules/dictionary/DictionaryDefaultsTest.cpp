#include <gtest/gtest.h>
#include <QObject>

#include <stdexcept>

#include "device/modules/ModuleComponents.h"
#include "device/modules/dictionary/DictionaryValueFactory.h"
#include "device/values/TZulSerialData.h"
#include "tests/support/DataModulesUnderTest.h"

namespace {

using dictionary::Entry;
using dictionary::TablePoint;
using dictionary::ValueKind;

constexpr TablePoint kShifted[] = {{0, 6}, {1, 1}};
constexpr double kOneVectorDefault[] = {600};

QString nameOf(const Entry& entry) {
    return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
}

// Builds `entries` as a module would; true when the dictionary took them.
bool builds(std::span<const Entry> entries) {
    QObject owner;
    ModuleComponents components;
    for (const Entry& entry : entries)
        components.add(nameOf(entry), createDictionaryValue(entry, &owner));
    try {
        completeDictionaryValues(entries, components, nullptr);
    } catch (const std::logic_error&) {
        return false;
    }
    return true;
}

// A row whose default has no raw value, or whose raw value shows none, would put a conversion's
// failure code into every file saved before a module is read.
TEST(DictionaryDefaults, ARowWhoseDefaultDoesNotConvertIsRefused) {
    const struct {
        const char* name;
        Entry entry;
        bool taken;
    } rows[] = {
        {"user 0 not in the table",
         {.name = "Table", .conversion = dictionary::tabled(kShifted)},
         false},
        {"user 6 in the table",
         {.name = "Table", .conversion = dictionary::tabled(kShifted), .DefaultValue = 6},
         true},
        {"zero denominator",
         {.name = "Period", .conversion = dictionary::formula(0, 28000000, 6, 0)},
         false},
        {"a period's default",
         {.name = "Period",
          .conversion = dictionary::formula(0, 28000000, 6, 0),
          .DefaultValue = 1000},
         true},
        {"a vector element of rpm 0",
         {.name = "Periods",
          .kind = ValueKind::TZulVector,
          .ArrayDimension = 2,
          .conversion = dictionary::formula(0, 28000000, 6, 0),
          .DefaultValues = kOneVectorDefault},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(builds(std::span(&row.entry, 1)), row.taken);
    }
}

// Every row of both modules starts from a value that a file can carry and load back: the
// dictionary builds.
TEST(DictionaryDefaults, EveryRowOfBothModulesIsTaken) {
    DataModulesUnderTest modules;
    EXPECT_NO_THROW(modules.create());
}

}  // namespace
