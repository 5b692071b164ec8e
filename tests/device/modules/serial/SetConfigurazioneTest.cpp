/*
 * Checks what happens when a configuration file name is given to the serial module: the bare name
 * goes to the simulated module's name vector, today's day count goes into the VettorePC vector,
 * and the outcome is posted as events. The SetConfigurazione tests build a ConfigurationNaming,
 * set up module cells or faults on it, call name() and compare the returned events with the
 * module's cells and the name the program holds. The setup has to come before name(), because the
 * whole exchange runs inside that call. The last two tests check the day count conversion by
 * itself.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "device/files/configuration/ConfigurationName.h"
#include "device/link/DeviceEventCodes.h"
#include "device/values/arrays/TZulVector.h"
#include "tests/device/ModulesOnSimulator.h"

namespace {

using Cells = std::vector<std::int32_t>;
using Events = std::vector<DeviceEvent>;

// 1 January 2000 as a day count since 30 December 1899.
constexpr qint64 kDay = 36526;

// Builds the expected content of a 40-cell name vector, one character byte per cell with zeros
// after the end. The text must not exceed 40 bytes, since the loop doesn't check. "Gas" gives 71,
// 97, 115 and then 37 zeros.
Cells nameCells(const QByteArray& text) {
    Cells cells(40, 0);
    for (qsizetype i = 0; i < text.size(); ++i)
        cells[std::size_t(i)] = std::uint8_t(text[i]);
    return cells;
}

// Holds one simulated module of the given type at address 1, together with a window that collects
// the posted events. Both members exist before the constructor body runs, so the window is already
// there while the link opens.
class ConfigurationNaming {
public:
    explicit ConfigurationNaming(std::uint8_t type, bool open = true) : on(type, 1) {
        // The clock is pinned, because the date stamp and the value in deConfigurationName come
        // from the current day; this day is kDay.
        on.modules.clock.setNow(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
        if (open) {
            EXPECT_TRUE(on.openLink());
        }
        // Drops the calls made while opening the link, so that tests walking the log see just what
        // naming caused.
        on.library.log().clear();
    }

    // Events are posted, not sent at once, so they have to be delivered before the window has
    // them. The list is never cleared here: a second call on the same object would return the
    // events of both.
    Events name(const QString& text) {
        on.serial().SetConfigurazione(text);
        ModulesOnSimulator::deliverPosted();
        return form.events;
    }

    ModulesOnSimulator on;
    DeviceEventWindow form;
};

// The program's name and the module's bytes are expected separately, because a character outside
// Windows-1252 survives in the program but reaches the module as a question mark.
struct NameCase {
    const char* name;
    QString argument;
    QString stored;
    QByteArray bytes;
};

// The directory and the last extension are removed, so "My.Setup.tap" keeps its inner dot. Both
// backslash and slash count as separators. A name of fifty characters is cut to 40, in the program
// as well as in the module.
TEST(SetConfigurazione, TheFileNameBecomesTheModulesConfigurationAndItsDate) {
    const QString fifty(50, u'A');
    const NameCase cases[] = {
        {"Windows path", QStringLiteral("C:\\Cfg\\My.Setup.tap"), QStringLiteral("My.Setup"),
         "My.Setup"},
        {"Linux path", QStringLiteral("/data/u/Configuration/My.Setup.tap"),
         QStringLiteral("My.Setup"), "My.Setup"},
        {"fifty characters", fifty + QStringLiteral(".tap"), fifty.left(40), QByteArray(40, 'A')},
        {"outside Windows-1252", QStringLiteral("Ωmega.tap"), QStringLiteral("Ωmega"), "?mega"},
        {"Windows-1252", QStringLiteral("Café.tap"), QStringLiteral("Café"), "Caf\xE9"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationNaming naming(60);
        const std::int32_t pending[] = {0x07};
        // The first byte starts as 0x07 and is expected to end as 0x05: the stamp clears bit 1 and
        // leaves bits 0 and 2 alone.
        ASSERT_TRUE(naming.on.module().setCell(24, 0, pending[0]));
        naming.on.serial().Value(u"VettorePC")->ForceReload();

        EXPECT_EQ(naming.name(c.argument), (Events{{deConfigurationName, kDay}}));

        EXPECT_EQ(naming.on.serial().ConfigurationName, c.stored);
        EXPECT_EQ(*naming.on.module().entryValues("NomeConfigurazione"), nameCells(c.bytes));
        Cells stamp(30, 0);
        stamp[0] = 0x05;
        // The day count is stored low byte first: 36526 is 0x8EAE, so cell 4 holds 0xAE and cell 5
        // holds 0x8E.
        stamp[4] = kDay & 0xFF;
        stamp[5] = kDay >> 8;
        EXPECT_EQ(*naming.on.module().entryValues("VettorePC"), stamp);
    }
}

// The name is written before the date, and the two failures differ. A refused name ends the
// operation: the program keeps its empty name and code 24 isn't touched. A refused date is
// reported first, yet the name still counts as set.
TEST(SetConfigurazione, RefusedWritesAreAnnounced) {
    {
        SCOPED_TRACE("name refused");
        ConfigurationNaming naming(60);
        naming.on.module().faults().failCode(33, protozul::Direction::Write);
        EXPECT_EQ(naming.name(QStringLiteral("a.tap")), (Events{{deConfigurationNameRefused, 0}}));
        EXPECT_TRUE(naming.on.serial().ConfigurationName.isEmpty());
        for (const protozul::Call& call : naming.on.library.log().calls())
            EXPECT_NE(call.code, 24) << "the date written after a refused name";
    }
    {
        SCOPED_TRACE("date refused");
        ConfigurationNaming naming(60);
        naming.on.module().faults().failCode(24, protozul::Direction::Write);
        EXPECT_EQ(naming.name(QStringLiteral("a.tap")),
                  (Events{{deConfigurationDateRefused, 0}, {deConfigurationName, kDay}}));
        EXPECT_EQ(naming.on.serial().ConfigurationName, QStringLiteral("a"));
    }
}

// Bit 0 of VettorePC's first byte belongs to the module (changes not yet stored): the stamp
// must carry the module's bit as it is now, not one the program last saw.
TEST(SetConfigurazione, TheStampKeepsTheModulesOwnFirstByte) {
    {
        SCOPED_TRACE("cache left behind by a failed read");
        ConfigurationNaming naming(60);
        ASSERT_TRUE(naming.on.module().setCell(24, 0, 0x03));
        TZulSerialData* pc = naming.on.serial().Value(u"VettorePC");
        ASSERT_TRUE(pc->ForceReload());
        // The module's byte changes behind the program's back and the next read fails once, so the
        // cache may still say 0x03. A stamp made from that would write 0x01; made from the
        // module's 0x02 it writes 0x00.
        ASSERT_TRUE(naming.on.module().setCell(24, 0, 0x02));
        naming.on.module().faults().failCode(24, protozul::Direction::Read, 1);
        EXPECT_FALSE(pc->ForceReload());

        EXPECT_EQ(naming.name(QStringLiteral("a.tap")), (Events{{deConfigurationName, kDay}}));
        EXPECT_EQ(naming.on.module().entryValues("VettorePC")->front(), 0x00);
    }
    {
        SCOPED_TRACE("first byte unreadable");
        ConfigurationNaming naming(60);
        ASSERT_TRUE(naming.on.module().setCell(24, 0, 0x03));
        const Cells before = *naming.on.module().entryValues("VettorePC");
        // Here the reads keep failing. Without the current first byte no stamp may be written, so
        // the vector must stay as it was while the name is still accepted.
        naming.on.module().faults().failCode(24, protozul::Direction::Read);

        EXPECT_EQ(naming.name(QStringLiteral("a.tap")),
                  (Events{{deConfigurationDateRefused, 0}, {deConfigurationName, kDay}}));
        EXPECT_EQ(*naming.on.module().entryValues("VettorePC"), before);
        EXPECT_EQ(naming.on.serial().ConfigurationName, QStringLiteral("a"));
    }
}

// The three types keep the name under different entries, so a fixed entry name would fail for at
// least two of them.
TEST(SetConfigurazione, EachEmulatorWritesItsOwnNameVector) {
    const struct {
        std::uint8_t type;
        const char* entry;
    } cases[] = {{89, "NomeConfigurazioneEmuPress"},
                 {95, "NomeConfEmuLivelloUSA"},
                 {99, "NomeConfigurazioneEmuLiv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ConfigurationNaming naming(c.type);
        EXPECT_EQ(naming.name(QStringLiteral("Gas.tap")), (Events{{deConfigurationName, kDay}}));
        EXPECT_EQ(*naming.on.module().entryValues(c.entry), nameCells("Gas"));
    }
}

// Type 34 has nowhere to put the name. The request then changes nothing and posts nothing, and
// asking whether the link is open is the one operation allowed in the log.
TEST(SetConfigurazione, AModuleWithoutNameVectorKeepsEverything) {
    ConfigurationNaming naming(34);
    naming.on.serial().ConfigurationName = QStringLiteral("before");
    EXPECT_TRUE(naming.name(QStringLiteral("a.tap")).empty());
    EXPECT_EQ(naming.on.serial().ConfigurationName, QStringLiteral("before"));
    for (const protozul::Call& call : naming.on.library.log().calls())
        EXPECT_EQ(call.operation, protozul::Operation::IsLinkOpen);
}

TEST(SetConfigurazione, WithTheLinkClosedOnlyTheProgramLearnsTheName) {
    ConfigurationNaming naming(60, false);
    // Taken before naming, so that the comparison at the end proves the closed link kept the
    // module's memory untouched although the success event was posted.
    const auto memory = memoryOf(naming.on, 60, 1);
    EXPECT_EQ(naming.name(QStringLiteral("Offline.tap")), (Events{{deConfigurationName, kDay}}));
    EXPECT_EQ(naming.on.serial().ConfigurationName, QStringLiteral("Offline"));
    EXPECT_EQ(memoryOf(naming.on, 60, 1), memory);
}

// Day 0 is 30 December 1899, which makes 1 January 2000 day 36526.
TEST(ConfigurationName, DaysCountFromTheEndOf1899) {
    EXPECT_EQ(device::dayCount(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(device::dayCount(QDate(2000, 1, 1)), kDay);
}

// Negative counts go back before day 0. A count too large for a date has to give an invalid date,
// not a wrapped one.
TEST(ConfigurationName, DayCountsGiveTheirDatesBackAndHugeOnesNone) {
    EXPECT_EQ(device::dateOfDayCount(kDay), QDate(2000, 1, 1));
    EXPECT_EQ(device::dateOfDayCount(-1), QDate(1899, 12, 29));
    EXPECT_FALSE(device::dateOfDayCount(std::numeric_limits<qint64>::max()).isValid());
}

}  // namespace
