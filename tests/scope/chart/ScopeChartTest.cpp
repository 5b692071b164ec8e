/*
 * Drives a real ScopeChart through its calls and through made-up mouse events, and judges it by
 * rendered pixels, axis ranges, legend entries and the log its handlers write. The fixture sets
 * size, font and ranges first. Tests then add series, render, and only after that turn data
 * coordinates into pixels, because replotting is what lays out the axes and the legend. Further
 * tests print to PDF and save bitmaps in temporary folders, and the last one calls the axis ticker
 * without a chart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "platform/text/FormatSettings.h"
#include "scope/chart/ChartAxisTicker.h"
#include "scope/chart/ChartLegendEntry.h"
#include "scope/chart/ScopeChart.h"

namespace {

using scope::ChartSeries;
using scope::ScopeChart;
using Axis = ScopeChart::Axis;

constexpr platform::TColor kRed = platform::clRed;
constexpr platform::TColor kGreen = platform::clLime;

// A chart of a known size and font, on 0..10 by 0..2, whose handlers log what they are told.
class ChartFixture : public testing::Test {
protected:
    ChartFixture() {
        // Axis margins and the legend's size depend on the text, so a fixed pixel size keeps the
        // plot area from following the system's default font.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        chart.setFont(font);
        chart.legend->setFont(font);
        chart.resize(600, 400);
        chart.SetRange(Axis::Bottom, 0, 10);
        chart.SetRange(Axis::Left, 0, 2);
        // Rounding to whole units hides the fraction lost when a data position is turned into a
        // whole pixel, so the log text can be compared literally.
        chart.OnClick = [this](double x) {
            log.push_back("click " + std::to_string(std::lround(x)));
        };
        chart.OnClickLegend = [this] { log.push_back("legend"); };
        chart.OnZoom = [this] { log.push_back("zoom"); };
        chart.OnUndoZoom = [this] { log.push_back("undo"); };
    }

    ChartSeries& line(platform::TColor colour, const std::vector<std::pair<double, double>>& points,
                      const QString& title = QStringLiteral("trace")) {
        ChartSeries& series = chart.AddSeries(ChartSeries::Kind::Line);
        series.SetColour(colour);
        // A width of 3 leaves room for the truncation in at(), so that a probe still falls on the
        // line.
        series.SetPen(Qt::SolidLine, 3);
        series.SetTitle(title);
        series.SetInLegend(true);
        series.SetActive(true);
        for (const auto& [x, y] : points)
            series.Add(x, y);
        return series;
    }

    // Replots first so that changes made since the last drawing are in the picture. At scale 1.0
    // the image's pixels are the widget's pixels, which is what lets at() address them.
    QImage render() {
        chart.replot();
        return chart.toPixmap(chart.width(), chart.height(), 1.0).toImage();
    }

    // Uses the axes' present ranges and layout, so call it after a render; before one, the plot
    // area has not been laid out for the series and legend in place. Fractions of a pixel are cut
    // off.
    QPoint at(double x, double y) const {
        return QPoint(int(chart.xAxis->coordToPixel(x)), int(chart.yAxis->coordToPixel(y)));
    }

    // Returns an AssertionResult so that a failure names the pixel and the colour found there. The
    // match is exact in each channel, so probes must keep away from edges that may be blended.
    static testing::AssertionResult isColour(const QImage& image, QPoint point,
                                             platform::TColor colour) {
        const QColor seen = image.pixelColor(point);
        if (seen.red() == platform::redOf(colour) && seen.green() == platform::greenOf(colour) &&
            seen.blue() == platform::blueOf(colour))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "pixel " << point.x() << ", " << point.y() << " is " << seen.name().toStdString();
    }

    // The left button is the one that changed, while buttons holds those still down after the
    // event, hence NoButton on a release. sendEvent delivers at once, so the chart's handlers have
    // run when this returns.
    void mouse(QEvent::Type type, QPoint position, Qt::MouseButtons buttons) {
        QMouseEvent event(type, position, chart.mapToGlobal(position), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    }

    // Moves in two stages, halfway and then to the end, so the chart sees the drag grow before the
    // release.
    void drag(QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    void click(QPoint position) {
        mouse(QEvent::MouseButtonPress, position, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, position, Qt::NoButton);
    }

    ScopeChart chart;
    std::vector<std::string> log;
};

TEST_F(ChartFixture, SeriesAreDrawnWhereTheirPointsMapAndOnlyWhileActive) {
    line(kRed, {{1, 1.3}, {9, 1.3}});
    ChartSeries& hidden = line(kGreen, {{1, 0.7}, {9, 0.7}});
    hidden.SetActive(false);
    const QImage image = render();
    EXPECT_TRUE(isColour(image, at(5.3, 1.3), kRed));
    EXPECT_TRUE(isColour(image, at(5.3, 0.7), platform::clBlack));
}

TEST_F(ChartFixture, PointsAtEqualTimesStayInTheOrderAddedAndDrawAnEdge) {
    ChartSeries& wave = line(kRed, {{0, 0.5}, {5, 0.5}, {5, 1.5}, {10, 1.5}});
    ASSERT_EQ(wave.Count(), 4);
    EXPECT_EQ(wave.Y(1), 0.5);
    EXPECT_EQ(wave.Y(2), 1.5);
    EXPECT_EQ(wave.MinY(), 0.5);
    EXPECT_EQ(wave.MaxX(), 10);
    const QImage image = render();
    for (const QPoint probe : {at(2.5, 0.5), at(5, 1), at(7.5, 1.5)})
        EXPECT_TRUE(isColour(image, probe, kRed)) << probe.x() << ", " << probe.y();
    // This probe proves the order. Were the two points at 5 swapped, the line from (0, 0.5) would
    // slant up to (5, 1.5) and pass through (2.5, 1).
    EXPECT_TRUE(isColour(image, at(2.5, 1), platform::clBlack));
}

TEST_F(ChartFixture, AnEmptyLegendLeavesThePlotItsHeightUntilItsFirstEntry) {
    // A series does not enter the legend by being added; only SetInLegend, which line() calls,
    // puts it there. So the legend is still empty at the first render.
    chart.AddSeries(ChartSeries::Kind::Bar);
    render();
    EXPECT_GT(chart.axisRect()->height(), chart.height() * 3 / 4);
    // Read after the render, since the layout is worked out on replot.
    const int fullWidth = chart.axisRect()->width();
    line(kRed, {{1, 0.5}, {4, 1.0}});
    render();
    EXPECT_GT(chart.axisRect()->height(), chart.height() * 3 / 4);
    EXPECT_LT(chart.axisRect()->width(), fullWidth) << "the legend takes its column";
}

// Series that join and leave inside a batch change the legend once, when the batch ends; until
// then it holds no entry that could outlive its series.
TEST_F(ChartFixture, ALegendBatchBuildsTheLegendOnceWhenItEnds) {
    std::vector<ChartSeries*> lines;
    for (int i = 0; i < 3; ++i)
        lines.push_back(&line(kRed, {{1, 1}}, QStringLiteral("trace %1").arg(i)));
    ASSERT_EQ(chart.legend->itemCount(), 3);
    {
        const ScopeChart::LegendBatch outer(chart);
        {
            const ScopeChart::LegendBatch inner(chart);
            lines[0]->SetInLegend(false);
            EXPECT_EQ(chart.legend->itemCount(), 0);
        }
        EXPECT_EQ(chart.legend->itemCount(), 0) << "held until the outer batch ends";
        // The first trace has left the legend, the second is now removed and a new one joins, so
        // lines[2] and lines[3] remain, in the order added. lines[1] must not be used from here
        // on.
        chart.RemoveSeries(*lines[1]);
        lines.push_back(&line(kGreen, {{2, 1}}, QStringLiteral("joined")));
        EXPECT_EQ(chart.legend->itemCount(), 0);
    }
    ASSERT_EQ(chart.legend->itemCount(), 2);
    // The cast is unchecked and relies on the chart filling its legend with ChartLegendEntry
    // items. Comparing addresses shows that the entry belongs to this very series and not to one
    // that looks alike.
    EXPECT_EQ(&static_cast<scope::ChartLegendEntry*>(chart.legend->item(0))->series(), lines[2]);
    EXPECT_EQ(&static_cast<scope::ChartLegendEntry*>(chart.legend->item(1))->series(), lines[3]);
    chart.RemoveSeries(*lines[2]);
    EXPECT_EQ(chart.legend->itemCount(), 1) << "outside a batch at once";
}

TEST_F(ChartFixture, BarsAreOnePercentOfThePlotWideFromZeroToTheirHeight) {
    ChartSeries& bars = chart.AddSeries(ChartSeries::Kind::Bar);
    bars.SetColour(kGreen);
    bars.Add(5.5, 1.5);
    const QImage image = render();
    // The width is a share of the plot's pixels, not of the axis range. In a plot 500 pixels wide,
    // one percent is 5 and half of it 2.5, so the probes sit 1 and 4 pixels from the middle, clear
    // of the edge where rounding could go either way.
    const double halfWidth = chart.axisRect()->width() * ScopeChart::kBarWidthRatio / 2;
    const QPoint middle = at(5.5, 0.7);
    EXPECT_TRUE(isColour(image, middle, kGreen));
    EXPECT_TRUE(isColour(image, middle + QPoint(int(halfWidth) - 1, 0), kGreen));
    EXPECT_TRUE(isColour(image, middle + QPoint(int(halfWidth) + 2, 0), platform::clBlack));
    EXPECT_TRUE(isColour(image, at(5.5, 1.7), platform::clBlack));
}

TEST_F(ChartFixture, RangesThatEndAtOrBeforeTheirStartAreIgnored) {
    // An equal pair, a reversed pair and a reversed pair starting at 0; after each one the
    // fixture's 0 to 2 must still stand.
    const struct { double minimum, maximum; } refused[] = {{5, 5}, {6, 5}, {0, -1}};
    for (const auto& row : refused) {
        chart.SetRange(Axis::Left, row.minimum, row.maximum);
        EXPECT_EQ(chart.Minimum(Axis::Left), 0) << row.minimum << ".." << row.maximum;
        EXPECT_EQ(chart.Maximum(Axis::Left), 2) << row.minimum << ".." << row.maximum;
    }
}

// A point marks a place on a bar (a marker's triangle at its foot): it stands on its point, so
// one on the plot's lower edge is drawn whole, and above the bars, even those added after it.
TEST_F(ChartFixture, APointStandsWholeOnItsPlaceAboveEveryBar) {
    // Added before the bars on purpose: drawing in the order of adding would put the bar over the
    // point.
    ChartSeries& point = chart.AddSeries(ChartSeries::Kind::Point);
    point.SetColour(kRed);
    point.Add(5, 0);
    ChartSeries& bars = chart.AddSeries(ChartSeries::Kind::Bar);
    bars.SetColour(kGreen);
    bars.Add(5, 1.5);
    const QImage image = render();
    const QPoint foot = at(5, 0);
    // Image rows grow downwards, so a negative offset is above the foot.
    EXPECT_TRUE(isColour(image, foot + QPoint(0, -2), kRed)) << "over the bar";
    EXPECT_TRUE(isColour(image, foot + QPoint(0, -12), kGreen)) << "the bar above the point";
    int rows = 0;
    // Scans the column on both sides of the foot, so red rows count wherever the triangle lies.
    // The limit of 5 is meant to be more than a triangle clipped at the plot's edge would show.
    for (int y = foot.y() - 12; y <= foot.y() + 12; ++y)
        rows += isColour(image, QPoint(foot.x(), y), kRed) ? 1 : 0;
    EXPECT_GE(rows, 5) << "the whole triangle, not the half above its point";
}

TEST_F(ChartFixture, AnAutomaticAxisSpansTheActiveSeriesBarsIncludedPointsNot) {
    line(kRed, {{1, 0.5}, {4, 1.0}});
    // Each bound below would shift if this inactive line counted: it reaches -8 and 9 upwards and
    // starts at 0 sideways.
    line(kGreen, {{0, -8}, {2, 9}}).SetActive(false);
    ChartSeries& bars = chart.AddSeries(ChartSeries::Kind::Bar);
    bars.Add(3, 1.75);
    chart.AddSeries(ChartSeries::Kind::Point).Add(3.5, -4);
    chart.SetAutomatic(Axis::Left, true);
    chart.SetAutomatic(Axis::Bottom, true);
    render();
    // The bar counts by its height alone. Its foot at zero does not pull the minimum down, so the
    // axis runs from the line's 0.5 to the bar's 1.75, and the point at -4 is left out.
    EXPECT_EQ(chart.Minimum(Axis::Left), 0.5);
    EXPECT_EQ(chart.Maximum(Axis::Left), 1.75);
    EXPECT_EQ(chart.Minimum(Axis::Bottom), 1);
    EXPECT_EQ(chart.Maximum(Axis::Bottom), 4);
}

TEST_F(ChartFixture, ALegendClickTogglesItsSeriesThenReportsTheLegendAndTheClick) {
    line(kRed, {{1, 0.7}, {9, 0.7}}, QStringLiteral("first"));
    ChartSeries& second = line(kGreen, {{1, 1.3}, {9, 1.3}}, QStringLiteral("second"));
    // The legend items get their rectangles from this replot; without it the click would have no
    // place to aim at.
    render();
    ASSERT_EQ(chart.legend->itemCount(), 2);
    click(chart.legend->item(1)->outerRect().center());
    EXPECT_FALSE(second.Active());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "legend");
    // Only the start of the text is checked, because the legend lies beside the plot and the x
    // reported there depends on the layout.
    EXPECT_EQ(log[1].rfind("click", 0), 0u);
    EXPECT_TRUE(isColour(render(), at(5.3, 1.3), platform::clBlack));
}

TEST_F(ChartFixture, DraggingDownRightZoomsAndUpLeftRestores) {
    render();
    const QPoint from = at(2, 1.5);
    const QPoint to = at(6, 0.5);
    drag(from, to);
    // The press already reports a click at its x, before it is known that a drag will follow, so
    // the zoom comes second in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"click 2", "zoom"}));
    // The corners went through whole pixels. Ten units over less than 600 pixels make one pixel
    // roughly 0.02 units, which the tolerance covers.
    EXPECT_NEAR(chart.Minimum(Axis::Bottom), 2, 0.05);
    EXPECT_NEAR(chart.Maximum(Axis::Bottom), 6, 0.05);
    EXPECT_NEAR(chart.Minimum(Axis::Left), 0.5, 0.05);
    EXPECT_NEAR(chart.Maximum(Axis::Left), 1.5, 0.05);

    log.clear();
    // Starts at a larger x and a smaller y than it ends, which on screen is up and to the left.
    drag(at(5, 0.6), at(3, 1.2));
    EXPECT_EQ(log, (std::vector<std::string>{"click 5", "undo"}));
    // Compared exactly, because the earlier range has to be put back as it was and not worked out
    // again from the zoomed one.
    EXPECT_EQ(chart.Minimum(Axis::Bottom), 0);
    EXPECT_EQ(chart.Maximum(Axis::Bottom), 10);
    EXPECT_EQ(chart.Maximum(Axis::Left), 2);
}

TEST_F(ChartFixture, ZoomFromCodeScalesAboutTheCentreAndUndoRestoresWithoutHandlers) {
    // At 200 percent the width of 10 becomes 5 around the centre 5, which gives 2.5 to 7.5.
    chart.ZoomPercent(200);
    EXPECT_DOUBLE_EQ(chart.Minimum(Axis::Bottom), 2.5);
    EXPECT_DOUBLE_EQ(chart.Maximum(Axis::Bottom), 7.5);
    for (int i = 0; i < 5; ++i)
        chart.ZoomPercent(102);
    // One undo takes back all six zooms at once, not just the last. The empty log then shows that
    // zooming from code reports nothing to the handlers.
    chart.UndoZoom();
    EXPECT_EQ(chart.Minimum(Axis::Bottom), 0);
    EXPECT_EQ(chart.Maximum(Axis::Bottom), 10);
    EXPECT_TRUE(log.empty());
}

// Counts the page objects in the file's text; the lookahead leaves out the /Pages node that groups
// them. Reading as Latin-1 maps each byte to one character, so the binary parts do no harm.
int pdfPages(const QByteArray& pdf) {
    return int(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

TEST_F(ChartFixture, PrintingGivesOneLandscapePagePerCopy) {
    line(kRed, {{1, 1}, {9, 1}});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // An empty result is the successful outcome here; the file is read back to confirm it.
    EXPECT_FALSE(chart.Print(printer, 3).has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(pdfPages(pdf), 3);
    // The box gives a page's width and then its height, so landscape means that the first number
    // is the larger.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
            .match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
}

TEST_F(ChartFixture, SavingAsPictureWritesABitmapOfTheChartsSize) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.bmp"));
    ASSERT_TRUE(chart.SaveAsPicture(path).ok);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A BMP file begins with these two letters, so this checks the format actually written and not
    // just the file's name.
    EXPECT_TRUE(file.read(2) == "BM");
    EXPECT_EQ(QImage(path).size(), chart.size());
}

TEST_F(ChartFixture, AFailedPictureWriteGivesItsReasonAndKeepsTheOldFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.bmp"));
    {
        // The inner block closes the file, so its bytes are on disk before the save is tried.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    // The folder is locked, not the file, whose own permissions still allow writing. The expected
    // failure therefore rests on the save having to create a file in that folder.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const platform::FileWriteResult result = chart.SaveAsPicture(path);
    // Given back before any check, so that an early return from an ASSERT still leaves
    // QTemporaryDir able to delete the folder.
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old bytes"));
}

}  // namespace

namespace {

TEST(ChartAxisTicker, TicksAreNeverFinerThanTheIncrementAndUseTheUsersSeparator) {
    using Labels = scope::ChartAxisTicker::Labels;
    // With an increment of 1.0 the range 0.1 to 2.2 shows just 1,00 and 2,00, however much room
    // there is. UpToThreeDecimals drops trailing zeros, so zero is a bare 0.
    const struct {
        double increment;
        Labels labels;
        double lower, upper;
        QStringList expected;
    } rows[] = {
        {1.0, Labels::TwoDecimals, 0, 3, {"0,00", "1,00", "2,00", "3,00"}},
        {1.0, Labels::TwoDecimals, 0.1, 2.2, {"1,00", "2,00"}},
        {0.1, Labels::UpToThreeDecimals, 0, 0.2, {"0", "0,1", "0,2"}},
        {0.1, Labels::UpToThreeDecimals, -0.35, 0, {"-0,3", "-0,2", "-0,1", "0"}},
    };
    // The decimal comma is set here while generate() receives the C locale, so a comma in the
    // labels can only come from these settings.
    const platform::ScopedFormatSettings format({u',', u'.'});
    for (const auto& row : rows) {
        scope::ChartAxisTicker ticker(row.increment, row.labels);
        QVector<double> ticks;
        QVector<QString> labels;
        ticker.generate(QCPRange(row.lower, row.upper), QLocale::c(), u'g', 6, ticks, nullptr,
                        &labels);
        QStringList shown;
        for (int i = 0; i < ticks.size(); ++i) {
            // The ticker may also return ticks just outside the range, which are not part of what
            // is shown. The small margin keeps a tick on the edge that is off by a rounding error.
            if (ticks[i] >= row.lower - 1e-9 && ticks[i] <= row.upper + 1e-9)
                shown << labels[i];
        }
        EXPECT_EQ(shown, row.expected) << row.lower << ".." << row.upper;
    }
}

}  // namespace
