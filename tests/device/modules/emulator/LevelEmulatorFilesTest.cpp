/*
 * Runs the level emulator's load and save of its configuration values against a simulated module.
 * The tests take a text from savedText, change or delete a key where needed, and pass it to
 * LoadFromIni or SaveToIni of on.level(). The results are judged by the raw values left behind, by
 * the names of failed values, and by the pauses the fake clock has recorded.
 */
#include <gtest/gtest.h>

#include "device/values/TZulNumber.h"
#include "tests/device/ModulesOnSimulator.h"

namespace {

const QString kSection = QStringLiteral("EmuLivello");

std::size_t sleepsOf(const testing_support::FakeClock& clock, std::chrono::milliseconds length) {
    return std::size_t(std::ranges::count(clock.sleeps(), length));
}

// A saved file whose two values of Tag 255 differ from the modules' own.
DataBlock withOtherCustomerValues(ModulesOnSimulator& on) {
    return savedText(on, [](TMemIniData& ini) {
        ini.WriteInteger(kSection, QStringLiteral("Cliente"), 5);
        ini.WriteInteger(kSection, QStringLiteral("RegRiprogrammazione"), 7);
    });
}

TEST(LevelEmulatorFiles, OfflineEveryValueThatIsNotReadOnlyIsRead) {
    ModulesOnSimulator on(99, 0);
    DataBlock block = withOtherCustomerValues(on);
    TMemIniData ini(block);

    EXPECT_TRUE(on.level().LoadFromIni(nullptr, ini));

    EXPECT_EQ(on.level().ValueAs<TZulNumber>(u"ClienteEmuGalleggiante")->Raw(), 5);
    EXPECT_EQ(on.level().ValueAs<TZulNumber>(u"RegRiprogrammazione")->Raw(), 7);
    // One pause of 10 ms for each of the 16 values; the 100 pauses of 4 ms are counted apart
    // because they have their own length.
    EXPECT_EQ(sleepsOf(on.modules.clock, std::chrono::milliseconds(10)), 16u);
    EXPECT_EQ(sleepsOf(on.modules.clock, std::chrono::milliseconds(4)), 100u);
}

TEST(LevelEmulatorFiles, OnlineOnlyTheFamilyIsReadAndTheOthersPause) {
    ModulesOnSimulator on(99, 0);
    ASSERT_TRUE(on.openLink());
    DataBlock block = withOtherCustomerValues(on);
    TMemIniData ini(block);
    const int customer = on.level().ValueAs<TZulNumber>(u"ClienteEmuGalleggiante")->Raw();

    EXPECT_TRUE(on.level().LoadFromIni(nullptr, ini));

    // With the link open the file's 5 is passed over, so the value read before the load must still
    // be there.
    EXPECT_EQ(on.level().ValueAs<TZulNumber>(u"ClienteEmuGalleggiante")->Raw(), customer);
    EXPECT_NE(on.level().ValueAs<TZulNumber>(u"RegRiprogrammazione")->Raw(), 7);
    EXPECT_EQ(sleepsOf(on.modules.clock, std::chrono::milliseconds(10)), 2u);
}

TEST(LevelEmulatorFiles, AValueMissingFromTheFileFailsTheReadAndTakesItsDefault) {
    ModulesOnSimulator on(99, 0);
    DataBlock block = savedText(
        on, [](TMemIniData& ini) { ini.DeleteKey(kSection, QStringLiteral("RegistroFlag")); });
    TMemIniData ini(block);
    auto* flags = on.level().ValueAs<TZulNumber>(u"RegistroFlag");
    // The 3 is neither in the file nor the default, so the 16 found afterwards can only have been
    // set by the load.
    flags->SetEcuData(3);

    EXPECT_FALSE(on.level().LoadFromIni(nullptr, ini));

    EXPECT_EQ(flags->Raw(), 16);
    // A read that fails must still leave the value's limits switched on.
    EXPECT_FALSE(flags->DisableLimits());
}

TEST(LevelEmulatorFiles, EveryValueButThePacketFieldsIsSavedWhateverTheModule) {
    ModulesOnSimulator on(60, 1);
    ASSERT_TRUE(on.openLink());
    DataBlock block;
    TMemIniData ini(block);
    QString failures;

    EXPECT_TRUE(on.level().SaveToIni(nullptr, ini, failures));

    QStringList keys;
    ini.ReadSection(kSection, keys);
    // 16 single values and the 40 characters of the name.
    EXPECT_EQ(keys.size(), 56);
    EXPECT_TRUE(failures.isEmpty());

    // Without a key name this one value can't be saved, while the others still can.
    on.level().Value(u"RegistroFlag")->SetFileKeyName(QString());
    // Text that is already there shows that the save appends the failed names, one to a line, and
    // doesn't start the list afresh.
    failures = QStringLiteral("Before\n");
    EXPECT_FALSE(on.level().SaveToIni(nullptr, ini, failures));
    EXPECT_EQ(failures, QStringLiteral("Before\nRegistroFlag\n"));
}

}  // namespace
