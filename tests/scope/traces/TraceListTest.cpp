/*
 * Checks how channel numbers and trace settings turn into chart series, and how check states and
 * saved looks pass between the traces and the settings file. The fixture opens default settings in
 * a temporary folder and owns one chart, to which the traces made in a test add their series.
 * Those traces are locals and so are destroyed before the chart, which matters because a trace
 * removes its series from the chart when it goes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <string>

#include "scope/chart/ScopeChart.h"
#include "scope/traces/TZulLineSeries.h"
#include "scope/traces/TraceList.h"
#include "scope/traces/TraceSettings.h"
#include "tests/support/FakeTextSource.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempDataFolder.h"

namespace {

using scope::OwnedTraces;
using scope::ScopeChart;
using scope::TraceSettings;
using scope::TZulLineSeries;

// Blanks inside a name go as well as those at its ends, and a name made of blanks alone gives an
// empty key.
TEST(StripBlanks, RemovesEveryBlank) {
    const struct {
        const char* name;
        const char* key;
    } rows[] = {{" P 0 01 ", "P001"}, {"P001", "P001"}, {"", ""}, {"   ", ""}, {"a  b", "ab"}};
    for (const auto& row : rows)
        EXPECT_EQ(scope::StripBlanks(QString::fromLatin1(row.name)), QString::fromLatin1(row.key))
            << '"' << row.name << '"';
}

class TraceListTest : public testing::Test {
protected:
    TraceListTest() : settings(TraceSettings::PathIn(data.path())) { settings.Open(texts); }

    // Builds a trace with fixed looks, so that tests vary just the key and `active`, the state
    // that SaveTraceChecks stores as checked.
    std::unique_ptr<TZulLineSeries> trace(const QString& key, bool active) {
        return std::make_unique<TZulLineSeries>(chart, key, QStringLiteral("title"), QString(),
                                                platform::clRed, Qt::SolidLine, active, true,
                                                nullptr, 1.0f, 2, 1, 0);
    }

    testing_support::TempDataFolder data;
    testing_support::FakeTextSource texts;
    TraceSettings settings;
    ScopeChart chart;
};

TEST_F(TraceListTest, ATraceTakesItsSeriesAwayWithIt) {
    auto first = trace(QStringLiteral("P001"), true);
    auto second = trace(QStringLiteral("P002"), true);
    EXPECT_EQ(chart.Series().size(), 2u);
    EXPECT_EQ(chart.legend->itemCount(), 2);
    first.reset();
    EXPECT_EQ(chart.Series().size(), 1u);
    EXPECT_EQ(chart.legend->itemCount(), 1);
    // Comparing addresses shows that the series left is the second trace's, which the counts alone
    // would not tell.
    EXPECT_EQ(&chart.Series().front().get()->plottable(), &second->Series.plottable());
}

// Channel 4 yields a trace when importing and none otherwise; 5, 6 and 12 yield none even when
// importing. Channels 7 to 11 share the source "Flags" and differ by bit mask, such as 2 for
// channel 7 and 128 for channel 11.
TEST_F(TraceListTest, EachChannelGetsItsTraceFromItsSection) {
    const struct {
        int channel;
        bool importing;
        bool created;
        const char* unit;
        const char* source;
        std::uint32_t bitMask;
        platform::TColor colour;
    } rows[] = {
        {1, false, true, "rpm", "GiriAttuali", 0, 0x678FC7},
        {2, false, true, "", "AnticipoAttuale", 0, 0xFF8080},
        {3, false, true, "V", "TPSReal", 0, 0x00FFFF},
        {4, false, false, "", "", 0, 0},
        {4, true, true, "V", "TrimmerReal", 0, 0x800080},
        {5, true, false, "", "", 0, 0},
        {6, true, false, "", "", 0, 0},
        {7, false, true, "", "Flags", 2, 0xA36644},
        {8, false, true, "", "Flags", 4, 0xFF00FF},
        {9, false, true, "", "Flags", 8, 0x4E43C7},
        {10, false, true, "", "Flags", 16, 0x808080},
        {11, false, true, "", "Flags", 128, 0x0000FF},
        {12, true, false, "", "", 0, 0},
    };
    for (const auto& row : rows) {
        QStringList asked;
        const auto made = scope::CreateTrace(
            row.channel, settings, chart,
            [&](QStringView name) {
                // Records each name looked up and finds nothing, so the test sees which source a
                // channel asks for. A null result must not keep the trace from being made.
                asked << name.toString();
                return nullptr;
            },
            row.importing);
        ASSERT_EQ(made != nullptr, row.created) << row.channel;
        if (!made)
            continue;
        // The number is padded with zeros to three digits: 7 gives "P007" and 10 gives "P010".
        EXPECT_EQ(made->KeyName, QStringLiteral("P%1").arg(row.channel, 3, 10, QChar(u'0')));
        // The text numbers skip 270 to 272 along with the unused channels: 4 gives 265 + 4 = 269,
        // and 7 gives 266 + 7 = 273.
        EXPECT_EQ(made->Title, QStringLiteral("T%1").arg(row.channel < 7 ? 265 + row.channel
                                                                         : 266 + row.channel));
        EXPECT_EQ(made->UnitText, QString::fromLatin1(row.unit)) << row.channel;
        EXPECT_EQ(asked, QStringList{QString::fromLatin1(row.source)}) << row.channel;
        EXPECT_EQ(made->BitMask, row.bitMask) << row.channel;
        EXPECT_EQ(made->Series.Colour(), row.colour) << row.channel;
        EXPECT_TRUE(made->Active && made->InLegend) << row.channel;
    }
}

TEST_F(TraceListTest, CheckStatesAreSavedUnlessATraceHasNoKey) {
    OwnedTraces traces;
    traces.push_back(trace(QStringLiteral("P001"), false));
    // This key is empty once its blanks are stripped, and one such trace keeps the check states of
    // the others from being saved too.
    traces.push_back(trace(QStringLiteral("  "), false));
    traces.push_back(trace(QStringLiteral("P003"), false));
    const QByteArray before = testing_support::fileContent(settings.Path());
    scope::SaveTraceChecks(traces, settings);
    EXPECT_EQ(testing_support::fileContent(settings.Path()), before);

    // With the keyless trace gone, the same call saves the rest. P002 has no trace in this list
    // and keeps its default of checked.
    traces.erase(traces.begin() + 1);
    scope::SaveTraceChecks(traces, settings);
    TraceSettings reread(settings.Path());
    ASSERT_TRUE(reread.LoadEncryptedIni());
    EXPECT_FALSE(reread.Read(1).checked);
    EXPECT_FALSE(reread.Read(3).checked);
    EXPECT_TRUE(reread.Read(2).checked);
}

TEST_F(TraceListTest, AppliedSettingsComeFromTheFileNotFromUnsavedEdits) {
    OwnedTraces traces;
    traces.push_back(trace(QStringLiteral("P002"), true));
    settings.Ini().WriteInteger(QStringLiteral("P002"), QStringLiteral("Style"), 4);
    ASSERT_TRUE(settings.SaveEncryptedIni().ok);
    // Style is saved, but this width is changed in memory alone. Applying has to go by the file,
    // so the trace gets style 4, a dotted pen, and the saved width 3 instead of 5.
    settings.Ini().WriteInteger(QStringLiteral("P002"), QStringLiteral("Width"), 5);
    scope::ApplyTraceSettings(traces, settings);
    EXPECT_EQ(traces[0]->Series.PenStyle(), Qt::DotLine);
    EXPECT_EQ(traces[0]->Series.PenWidth(), 3);
    EXPECT_EQ(traces[0]->Series.Colour(), 0xFF8080u);
}

}  // namespace
