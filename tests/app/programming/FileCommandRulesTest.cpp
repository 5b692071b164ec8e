/*
 * Checks the rules behind the file commands without a window or a module: the name under which a
 * configuration is saved, the file filter on which the firmware dialog opens, and the answer given
 * to each firmware check code. Each test walks a table of inputs and expected results. The
 * expectations are not fatal, so one wrong row does not hide the ones after it.
 */
#include <gtest/gtest.h>

#include <QString>

#include "app/configuration/ConfigurationSaveName.h"
#include "app/programming/FirmwareCheckAnswer.h"
#include "app/programming/FirmwareFilter.h"
#include "platform/files/FileFilter.h"
#include "tests/support/FakeTextSource.h"

namespace {

using app::FirmwareCheckAnswer;
using Kind = FirmwareCheckAnswer::Kind;
using platform::MessageIcon;

// The limit is 40 characters, counted on the name without its extension, and a longer name is cut
// to its first 40. A 38-character name ending in .tap has 42 characters but is accepted, while 42
// characters before .tap are too many.
TEST(ConfigurationSaveName, DropsOneExtensionAndCountsTheNameWithoutIt) {
    // Exactly at the limit: as it stands it is accepted, and with one more character it is too
    // long.
    const QString n40(40, u'n');
    // The last extension is replaced by .tap in whatever case it was written, so "a.b.tap" keeps
    // "a.b". A dot in the folder, as in "/c.d/name", is not taken for an extension.
    const struct {
        QString chosen;
        bool tooLong;
        QString path;  // with Yes to a question
    } cases[] = {
        {QStringLiteral("/c/name"), false, QStringLiteral("/c/name.tap")},
        {QStringLiteral("/c/name.tap"), false, QStringLiteral("/c/name.tap")},
        {QStringLiteral("/c/name.txt"), false, QStringLiteral("/c/name.tap")},
        {QStringLiteral("/c/name.TAP"), false, QStringLiteral("/c/name.tap")},
        {QStringLiteral("/c/a.b.tap"), false, QStringLiteral("/c/a.b.tap")},
        {QStringLiteral("/c.d/name"), false, QStringLiteral("/c.d/name.tap")},
        {QStringLiteral("/c/") + n40, false, QStringLiteral("/c/") + n40 + QStringLiteral(".tap")},
        {QStringLiteral("/c/") + n40 + u'x', true,
         QStringLiteral("/c/") + n40 + QStringLiteral(".tap")},
        {QStringLiteral("/c/") + QString(38, u'n') + QStringLiteral(".tap"), false,
         QStringLiteral("/c/") + QString(38, u'n') + QStringLiteral(".tap")},
        {QStringLiteral("/c/") + n40 + QStringLiteral("xy.tap"), true,
         QStringLiteral("/c/") + n40 + QStringLiteral(".tap")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const app::ConfigurationSaveName name(c.chosen);
        EXPECT_EQ(name.tooLong(), c.tooLong);
        // Passing tooLong() stands for a user who says Yes when asked to shorten the name and is
        // not asked otherwise.
        EXPECT_EQ(name.path(name.tooLong()), c.path);
    }
}

// The name comes from the module, so it must not be able to lead out of the folder. A pair of dots
// becomes one underscore, and so does each slash, backslash or control character: "../../x" has
// two pairs and two slashes and gives "____x".
TEST(ConfigurationSaveName, ProposesTheModulesNameOnlyAsAPlainFileName) {
    // Pairs are taken from the left, so "..." gives "_.". A single dot is replaced when it is the
    // whole name, but stays in ".hidden" and "a.b.tap".
    const struct {
        QString fromModule;
        QString proposed;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Standard 3"), QStringLiteral("Standard 3")},
        {QStringLiteral("a.b.tap"), QStringLiteral("a.b.tap")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden")},
        {QStringLiteral("Città ü"), QStringLiteral("Città ü")},
        {QStringLiteral("../../x"), QStringLiteral("____x")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd")},
        {QStringLiteral("..\\..\\x"), QStringLiteral("____x")},
        {QStringLiteral("a/b"), QStringLiteral("a_b")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral("..."), QStringLiteral("_.")},
        {QStringLiteral("x..y"), QStringLiteral("x_y")},
        {QStringLiteral("a\tb\nc") + QChar(u'\0') + QChar(0x7F) + QChar(0x9B),
         QStringLiteral("a_b_c___")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::proposedSaveName(c.fromModule), c.proposed) << c.fromModule.toStdString();
}

// Indexes count from 1 in the order of the filter list checked below. In these rows the subtype
// decides for type 89, where 1, 10 and 11 open on 3, 4 and 6, while type 99 stays on 6 with
// subtype 0 or 11.
TEST(FirmwareFilter, OpensOnTheFilterOfTheModuleKind) {
    // Types 14, 80 and 85 lie right beside 13, 81 and 84 but open on the first filter, so the rule
    // must not become a range of numbers.
    const struct {
        int type, subType, index;
    } cases[] = {
        {60, 1, 1},  {40, 0, 1},  {34, 3, 1},  {0, 0, 1},  {11, 0, 2}, {13, 0, 2},  {27, 0, 2},
        {29, 0, 2},  {81, 0, 2},  {84, 0, 2},  {14, 0, 1}, {80, 0, 1}, {85, 0, 1},  {89, 1, 3},
        {89, 12, 3}, {89, 10, 4}, {89, 11, 6}, {95, 0, 5}, {99, 0, 6}, {99, 11, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::firmwareFilterIndex(c.type, c.subType), c.index)
            << c.type << "/" << c.subType;
    // Adding or moving a filter shifts the indexes expected above, so the list and the index rule
    // have to change together.
    EXPECT_EQ(
        platform::qtFileFilters(QString::fromLatin1(app::kFirmwareFilter)),
        (QStringList{
            QStringLiteral("Firmware TAP (*.ktp)"), QStringLiteral("Firmware EmuOBD (*.obd)"),
            QStringLiteral("Firmware EmuPress (*.pre)"), QStringLiteral("Firmware EmuGall (*.gal)"),
            QStringLiteral("Firmware Level (*.lev)"),
            QStringLiteral("Firmware Emu Level (*.liv)")}));
}

// A code leads to one of four outcomes: ask first, skip silently, refuse with a message, or go on
// and program. Several negative codes, such as -204 and -222, still mean programming, so a
// negative code must not be treated as a refusal by its sign.
TEST(FirmwareCheckAnswer, AnswersEveryCodeOfTheChecks) {
    // This text is fixed in the program; the other texts come from the text source by number.
    const QString contact =
        QStringLiteral("Warning: to update this device, you must contact Zul directly");
    // Codes put the number into the message in two forms: -218 gives "T42 -218", while -216 gives
    // "T42 , code (-216)".
    const struct {
        int code;
        Kind kind;
        QString text;
        QString caption;  // empty: the window's
        MessageIcon icon;
    } cases[] = {
        {-235, Kind::Ask, QStringLiteral("T283"), QStringLiteral("T59"), MessageIcon::Exclamation},
        {-215, Kind::Ask, QStringLiteral("T45"), QStringLiteral("T59"), MessageIcon::Exclamation},
        {-200, Kind::Skip, {}, {}, MessageIcon::None},
        {-231, Kind::Refuse, contact, {}, MessageIcon::Stop},
        {-230, Kind::Refuse, contact, {}, MessageIcon::Stop},
        {-229, Kind::Refuse, contact, {}, MessageIcon::Stop},
        {-218, Kind::Refuse, QStringLiteral("T42 -218"), {}, MessageIcon::Stop},
        {-217, Kind::Refuse, QStringLiteral("T42 -217"), {}, MessageIcon::Stop},
        {-212, Kind::Refuse, QStringLiteral("T42 -212"), {}, MessageIcon::Stop},
        {-210, Kind::Refuse, QStringLiteral("T42 -210"), {}, MessageIcon::Stop},
        {-214, Kind::Refuse, QStringLiteral("T44"), QStringLiteral("T59"),
         MessageIcon::Exclamation},
        {-219, Kind::Refuse, QStringLiteral("T44"), QStringLiteral("T59"),
         MessageIcon::Exclamation},
        {-213, Kind::Refuse, QStringLiteral("T58"), {}, MessageIcon::Stop},
        // A program too old for the image is refused, not written.
        {-216, Kind::Refuse, QStringLiteral("T42 , code (-216)"), {}, MessageIcon::Stop},
        {0, Kind::Program, {}, {}, MessageIcon::None},
        {-204, Kind::Program, {}, {}, MessageIcon::None},
        {-222, Kind::Program, {}, {}, MessageIcon::None},
        {-223, Kind::Program, {}, {}, MessageIcon::None},
        {-224, Kind::Program, {}, {}, MessageIcon::None},
        {-226, Kind::Program, {}, {}, MessageIcon::None},
    };
    // The fake source gives a text as T and its number, so a row states which text is used without
    // depending on a translation.
    testing_support::FakeTextSource texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const FirmwareCheckAnswer answer = app::firmwareCheckAnswer(c.code, texts);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.text, c.text);
        // An empty caption is expected as empty here; putting the window's title in its place is
        // left to the caller.
        EXPECT_EQ(answer.caption, c.caption);
        EXPECT_EQ(answer.icon, c.icon);
    }
}

}  // namespace
