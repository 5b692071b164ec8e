// The suffixes the engine is told to store rather than compress.
#include <gtest/gtest.h>

#include "tests/zip/OperatorArchiver.h"

namespace {

using namespace zip;
using S = TZAAddStoreSuffix;
using testing_support::OperatorArchiver;

// The order of the list is fixed by the engine and not by the set: assWMA and assWMV come out as
// ".wmv:.wma:". A colon follows each suffix, the last one included, and an empty set gives empty
// text.
TEST(StoreSuffixesTest, EachValueNamesItsOwnSuffixInTheEnginesOrder) {
    OperatorArchiver component;
    const TZADLLOpr& opr = component.worker();
    const struct {
        TZAAddStoreExts set;
        const char* list;
    } rows[] = {
        {{S::assWMA}, ".wma:"},
        {{S::assWMV}, ".wmv:"},
        {{S::assWMA, S::assWMV}, ".wmv:.wma:"},
        {{S::assAVI, S::assGIF, S::assDVRMS}, ".gif:.dvr-ms:.avi:"},
        {{}, ""},
        {component.AddStoreSuffixes(),
         ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar:"
         ".exe:.jpg:.jpeg:.7zp:.mp3:.wmv:.wma:.dvr-ms:.avi:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        EXPECT_EQ(opr.StoreSuffixList(row.set), QString::fromLatin1(row.list));
    }
}

// Commas, semicolons and colons separate items, blanks around them are dropped, a missing dot is
// added and letters become lower case. So " x , y ;" gives ".x:.y:", with nothing for the empty
// piece after the semicolon.
TEST(StoreSuffixesTest, TheExtraTextBecomesItemsThatFollowTheNamedOnes) {
    OperatorArchiver component;
    TZADLLOpr& opr = component.worker();
    const struct {
        const char* text;
        const char* extra;
    } rows[] = {
        {"Foo", ".foo:"},
        {"a,b;c:d", ".a:.b:.c:.d:"},
        {".TXT;.Log", ".txt:.log:"},
        {" x , y ;", ".x:.y:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // One worker serves all rows, so the expected lists also show that a new text replaces the
        // items of the one before.
        opr.ParseExtSuffixes(QString::fromLatin1(row.text));
        EXPECT_TRUE(opr.StoreSuffixes().contains(S::assEXT));
        EXPECT_EQ(opr.StoreSuffixList({S::assPNG, S::assEXT}),
                  QStringLiteral(".png:") + QString::fromLatin1(row.extra));
    }
    // Empty text clears the flag and the items: even a set that names assEXT then yields only
    // ".png:".
    opr.ParseExtSuffixes({});
    EXPECT_FALSE(opr.StoreSuffixes().contains(S::assEXT));
    EXPECT_EQ(opr.StoreSuffixList({S::assPNG, S::assEXT}), QStringLiteral(".png:"));
}

TEST(StoreSuffixesTest, EveryOperationTakesTheComponentsSuffixesAfresh) {
    OperatorArchiver component;
    component.SetUnattended(true);
    component.SetAddStoreSuffixes({S::assJPG});
    component.SetExtAddStoreSuffixes(QStringLiteral("Raw"));
    // List is run for its side effect of handing the component's suffixes to the worker. The set
    // names only assJPG; the extra text "Raw" is what adds ".raw:".
    component.List();
    EXPECT_EQ(component.worker().StoreSuffixList(component.worker().StoreSuffixes()),
              QStringLiteral(".jpg:.raw:"));
    // Clearing the text must reach the worker at the next operation, or ".raw:" would linger from
    // the first one.
    component.SetExtAddStoreSuffixes({});
    component.List();
    EXPECT_EQ(component.worker().StoreSuffixList(component.worker().StoreSuffixes()),
              QStringLiteral(".jpg:"));
}

}  // namespace
