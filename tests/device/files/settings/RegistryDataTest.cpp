/*
 * Tests the settings object against an in-memory store. The object holds a list of text entries
 * and a list of integer entries. LoadData fills them from the key, asking a handler for what is
 * missing, and SaveData or the destructor writes them back. The store is not passed to the object,
 * so it has to be in place before the object is used and has to outlive it, since destruction
 * saves as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "device/files/settings/TZulRegistryData.h"
#include "tests/support/InMemorySettings.h"

namespace {

using testing_support::InMemorySettings;
using Value = InMemorySettings::Value;

const QString kKey = QStringLiteral("software\\Zul\\Velmor");

// The settings as the serial data module lists them.
class RegistryData : public testing::Test {
protected:
    // Each entry starts as a "name=value" line. The text defaults are two quote characters, not an
    // empty value, so an entry left untouched by loading can be recognized in the list and is
    // saved as those two characters.
    std::unique_ptr<TZulRegistryData> makeSettings() {
        auto data = std::make_unique<TZulRegistryData>();
        data->SetKeyName(kKey);
        data->SetStringDataList({QStringLiteral("NumID=\"\""), QStringLiteral("ConfigFolder=\"\""),
                                 QStringLiteral("PersData=\"\"")});
        data->SetIntegerDataList({QStringLiteral("Language=0")});
        return data;
    }

    InMemorySettings store_;
};

TEST_F(RegistryData, LoadAndSave) {
    // Each row gives the store and the object a starting state, then the expected results of one
    // load followed by one save. The two results are independent: a fresh key makes the load
    // return false, yet the save succeeds and creates the values.
    struct Case {
        const char* name;
        std::function<void(InMemorySettings&, TZulRegistryData&)> arrange;
        bool loadResult;
        QStringList strings;
        int language;
        bool saveResult;
        // Language as stored after the save; none when nothing was stored.
        std::optional<Value> storedLanguage;
    };
    const auto present = [](InMemorySettings& s, TZulRegistryData&) {
        s.setText(kKey, QStringLiteral("NumID"), QStringLiteral("12"));
        s.setText(kKey, QStringLiteral("ConfigFolder"), QStringLiteral("C"));
        s.setText(kKey, QStringLiteral("PersData"), QStringLiteral("P"));
        s.setInteger(kKey, QStringLiteral("Language"), 2);
    };
    // A handler receives the entry's current value by reference and leaves its replacement there.
    // NumID therefore becomes `NumID:""`, and Language goes from 0 to 5.
    const auto handlers = [](InMemorySettings&, TZulRegistryData& d) {
        d.OnMissingStringValue = [](QObject*, const QString& name, QString& value) {
            value = name + u':' + value;
        };
        d.OnMissingIntegerValue = [](QObject*, const QString&, int& value) { value += 5; };
    };
    const QStringList defaults{QStringLiteral("NumID=\"\""), QStringLiteral("ConfigFolder=\"\""),
                               QStringLiteral("PersData=\"\"")};
    // A load returns false as soon as one listed value is missing, even if a handler supplied it.
    // The values that were found are still taken over, as the row with one missing value shows.
    // Where the key has no name, cannot be opened or cannot be changed, the defaults stay and
    // nothing is stored.
    const Case cases[] = {
        {"fresh key, no handlers", {}, false, defaults, 0, true, Value{QStringLiteral("0"), true}},
        {"fresh key, handlers",
         handlers,
         false,
         {QStringLiteral("NumID=NumID:\"\""), QStringLiteral("ConfigFolder=ConfigFolder:\"\""),
          QStringLiteral("PersData=PersData:\"\"")},
         5,
         true,
         Value{QStringLiteral("5"), true}},
        {"every value present",
         present,
         true,
         {QStringLiteral("NumID=12"), QStringLiteral("ConfigFolder=C"),
          QStringLiteral("PersData=P")},
         2,
         true,
         Value{QStringLiteral("2"), true}},
        {"one value missing",
         [](InMemorySettings& s, TZulRegistryData& d) {
             s.setText(kKey, QStringLiteral("NumID"), QStringLiteral("12"));
             s.setInteger(kKey, QStringLiteral("Language"), 2);
             // The handler is asked for ConfigFolder as well as PersData but changes only the
             // latter, so ConfigFolder keeps its default.
             d.OnMissingStringValue = [](QObject*, const QString& name, QString& value) {
                 if (name == QStringLiteral("PersData"))
                     value = QStringLiteral("supplied");
             };
         },
         false,
         {QStringLiteral("NumID=12"), QStringLiteral("ConfigFolder=\"\""),
          QStringLiteral("PersData=supplied")},
         2,
         true,
         Value{QStringLiteral("2"), true}},
        {"no key name", [](InMemorySettings&, TZulRegistryData& d) { d.SetKeyName({}); }, false,
         defaults, 0, false, std::nullopt},
        {"key cannot be opened",
         [](InMemorySettings& s, TZulRegistryData&) { s.failOpening(true); }, false, defaults, 0,
         false, std::nullopt},
        {"changes cannot be stored",
         [](InMemorySettings& s, TZulRegistryData&) { s.failCommits(true); }, false, defaults, 0,
         false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row keeps values from an earlier row out of the next. It is
        // declared before `data`, so it still exists when the object saves in its destructor.
        InMemorySettings store;
        auto data = makeSettings();
        // The first row has no setup, and calling an empty std::function would throw.
        if (c.arrange)
            c.arrange(store, *data);
        // Counted after the setup, so that the later comparison measures the load alone.
        const int commitsBefore = store.commits();

        EXPECT_EQ(data->LoadData(), c.loadResult);
        EXPECT_EQ(data->StringDataList(), c.strings);
        EXPECT_EQ(data->GetIntData(QStringLiteral("Language")), c.language);
        // Loading never writes: what was missing reaches the key with the next save.
        EXPECT_EQ(store.commits(), commitsBefore);

        EXPECT_EQ(data->SaveData(), c.saveResult);
        // The store keeps integers as decimal text, with the flag in the second member telling
        // them from texts: Language 2 is held as "2" and true.
        EXPECT_EQ(store.value(kKey, QStringLiteral("Language")), c.storedLanguage);
        if (c.saveResult) {
            // The line is split at its first =: the name is what stands before it and the value
            // everything after, so a value could itself contain an = and stay whole.
            for (const QString& line : c.strings) {
                const QString name = line.section(u'=', 0, 0);
                // The extra parentheses are needed because the comma inside the braces would
                // otherwise split the macro's arguments.
                EXPECT_EQ(store.value(kKey, name), (Value{line.section(u'=', 1), false}))
                    << name.toStdString();
            }
        }
    }
}

TEST_F(RegistryData, AnEmptyStoredTextDropsItsEntryWithoutSkippingTheNext) {
    // The emptied entry stands in the middle of the list. Once it is removed, PersData moves from
    // index 2 to index 1, so a loop that still stepped forward would pass over it and leave its
    // default.
    store_.setText(kKey, QStringLiteral("ConfigFolder"), QString());
    store_.setText(kKey, QStringLiteral("PersData"), QStringLiteral("X"));
    auto data = makeSettings();

    data->LoadData();
    EXPECT_EQ(data->GetStringData(QStringLiteral("PersData")), QStringLiteral("X"));
    // NumID, which is not stored and keeps its default, and PersData remain.
    EXPECT_EQ(data->GetCount(TZulRegistryData::kStringKind), 2);

    EXPECT_TRUE(data->SaveData());
    EXPECT_EQ(store_.value(kKey, QStringLiteral("PersData")), (Value{QStringLiteral("X"), false}));
    // The dropped entry is no longer part of the save, so the empty text in the store is left as
    // it was.
    EXPECT_EQ(store_.value(kKey, QStringLiteral("ConfigFolder")), (Value{QString(), false}));
}

TEST_F(RegistryData, AStoredLanguageThatIsNoIntegerCountsAsMissing) {
    for (const char* stored : {"abc", "99999999999"}) {
        SCOPED_TRACE(stored);
        // Stored as text on purpose: the first value has no digits and the second exceeds 32 bits,
        // so neither can be taken as the integer.
        store_.setText(kKey, QStringLiteral("Language"), QString::fromUtf8(stored));
        auto data = makeSettings();
        data->SetIntData(QStringLiteral("Language"), 4);
        QString asked;
        int given = -1;
        data->OnMissingIntegerValue = [&](QObject*, const QString& name, int& value) {
            asked = name;
            given = value;
            value = 1;
        };

        EXPECT_FALSE(data->LoadData());
        EXPECT_EQ(asked, QStringLiteral("Language"));
        // The handler sees 4, the value held before the load, and not 0 or a part of the
        // unreadable text.
        EXPECT_EQ(given, 4);
        EXPECT_EQ(data->GetIntData(QStringLiteral("Language")), 1);
    }
}

TEST_F(RegistryData, ListSettersCleanTheirLines) {
    TZulRegistryData data;
    // Blanks around a line are trimmed and lines without an = are dropped. "PersData=" stays
    // although its value is empty, because setting a whole list does not apply the rule by which
    // an empty text removes an entry.
    data.SetStringDataList({QStringLiteral("  NumID=a b  "), QStringLiteral("no separator"),
                            QStringLiteral("\tPersData="), QString()});
    EXPECT_EQ(data.StringDataList(),
              QStringList({QStringLiteral("NumID=a b"), QStringLiteral("PersData=")}));

    // A value that is no integer becomes 0 when the list is set, whereas 0x10 keeps its spelling
    // in the list and is converted only when read, to 16. "Count" has no = and is dropped instead
    // of becoming 0.
    data.SetIntegerDataList({QStringLiteral(" Language=3 "), QStringLiteral("Port=abc"),
                             QStringLiteral("Speed="), QStringLiteral("Mask=0x10"),
                             QStringLiteral("Count")});
    EXPECT_EQ(data.IntegerDataList(),
              QStringList({QStringLiteral("Language=3"), QStringLiteral("Port=0"),
                           QStringLiteral("Speed=0"), QStringLiteral("Mask=0x10")}));
    EXPECT_EQ(data.GetIntData(QStringLiteral("mask")), 16);
}

TEST_F(RegistryData, Accessors) {
    TZulRegistryData data;
    data.SetKeyName(kKey);
    // For a name not yet listed, an empty text adds an entry. The same call on a listed name,
    // further down, removes it.
    data.SetStringData(QStringLiteral("NumID"), QString());
    EXPECT_EQ(data.StringDataList(), QStringList({QStringLiteral("NumID=")}));
    data.SetStringData(QStringLiteral("numid"), QStringLiteral("7"));
    EXPECT_EQ(data.GetStringData(QStringLiteral("NUMID")), QStringLiteral("7"));
    EXPECT_TRUE(data.SaveData());

    // An empty value drops the entry; the stored value stays.
    data.SetStringData(QStringLiteral("NumID"), QString());
    EXPECT_EQ(data.GetCount(TZulRegistryData::kStringKind), 0);
    EXPECT_TRUE(data.SaveData());
    // Removing the entry only ends its part in later saves; deleting the stored value takes
    // DeleteStringValue with true.
    EXPECT_EQ(store_.value(kKey, QStringLiteral("NumID")), (Value{QStringLiteral("7"), false}));

    data.SetIntData(QStringLiteral("Language"), -3);
    EXPECT_EQ(data.GetIntData(QStringLiteral("language")), -3);
    // Asking for an unknown name gives 0 or an empty string and does not add it, as the counts
    // below confirm.
    EXPECT_EQ(data.GetIntData(QStringLiteral("Port")), 0);
    EXPECT_EQ(data.GetStringData(QStringLiteral("Port")), QString());
    // Only kind 2, the integers, has an entry, which is Language. Numbers that name no list give
    // 0.
    for (const auto& [kind, count] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 0}})
        EXPECT_EQ(data.GetCount(kind), count) << kind;
}

TEST_F(RegistryData, DeletingFromTheRegistryNeedsAnExistingKey) {
    store_.setText(kKey, QStringLiteral("NumID"), QStringLiteral("1"));
    store_.setInteger(kKey, QStringLiteral("Language"), 2);
    TZulRegistryData data;
    data.SetKeyName(kKey);
    data.SetStringData(QStringLiteral("NumID"), QStringLiteral("1"));
    data.SetIntData(QStringLiteral("Language"), 2);

    // With false the entry leaves the object's list, while the stored value remains.
    data.DeleteIntegerValue(QStringLiteral("language"), false);
    EXPECT_EQ(data.GetCount(TZulRegistryData::kIntegerKind), 0);
    EXPECT_TRUE(store_.value(kKey, QStringLiteral("Language")).has_value());

    // With true the stored value goes too, and the name is matched without regard to case in both
    // places.
    data.DeleteStringValue(QStringLiteral("numid"), true);
    EXPECT_EQ(data.GetCount(TZulRegistryData::kStringKind), 0);
    EXPECT_FALSE(store_.value(kKey, QStringLiteral("NumID")).has_value());

    const QString other = QStringLiteral("software\\Zul\\Other");
    data.SetKeyName(other);
    data.DeleteStringValue(QStringLiteral("NumID"), true);
    // Deleting must not open the key in a way that creates it, or each attempt would leave an
    // empty key behind.
    EXPECT_FALSE(store_.keyExists(other));
}

TEST_F(RegistryData, TheDestructorSaves) {
    {
        // There is no call to SaveData here: the end of this scope destroys the object, and that
        // alone has to write both kinds of entry.
        auto data = makeSettings();
        data->SetStringData(QStringLiteral("PersData"), QStringLiteral("kept"));
        data->SetIntData(QStringLiteral("Language"), 3);
    }
    EXPECT_EQ(store_.value(kKey, QStringLiteral("PersData")),
              (Value{QStringLiteral("kept"), false}));
    EXPECT_EQ(store_.value(kKey, QStringLiteral("Language")), (Value{QStringLiteral("3"), true}));
}

}  // namespace
