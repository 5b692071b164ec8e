/*
 * Looks the program's pictures up by name and checks their pixels: sizes and bit depths,
 * transparent corners, where the dials carry ticks and red, and which way the symbols point. The
 * dial tests go through scaleAt, which turns a value into a point with the gauge's own needle
 * geometry, so artwork and needle are held to one formula. The arrow and marker tests reduce a
 * face to symbol pixels per column and work on those counts. The last test puts the faces on a
 * live button and compares what it shows enabled and disabled.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"
#include "controls/painted/gauge/NeedleGeometry.h"

namespace {

using controls::programPicture;
using controls::TPicture;
using Kind = TPicture::Kind;

const char* const kStates[] = {"normal", "focused", "selected"};
const char* const kPieces[] = {"top-left",     "top-center",  "top-right",     "center-left",
                               "center-right", "bottom-left", "bottom-center", "bottom-right"};

TEST(ProgramPictures, EveryButtonFaceHasItsThreeStatesAtItsSize) {
    struct Family {
        const char* name;
        QSize size;
    };
    const Family families[] = {{"button-83x64", {83, 64}},    {"button-245x64", {245, 64}},
                               {"button-150x64", {150, 64}},  {"button-91x51", {91, 51}},
                               {"stepper-up", {32, 32}},      {"stepper-down", {32, 32}},
                               {"arrow-left", {45, 51}},      {"arrow-right", {45, 51}},
                               {"marker-previous", {91, 51}}, {"marker-next", {91, 51}}};
    for (const Family& family : families) {
        for (const char* state : kStates) {
            // A picture's name is its family and state joined by a hyphen, so the first lookup is
            // "button-83x64-normal". A state added to kStates therefore needs a picture in every
            // family.
            const QString name = QStringLiteral("%1-%2").arg(family.name, state);
            const TPicture face = programPicture(name, Kind::PngImage);
            EXPECT_EQ(face.Size(), family.size) << qPrintable(name);
            // Rounded corners let the background through; the middle is solid.
            EXPECT_EQ(qAlpha(face.Image().pixel(0, 0)), 0) << qPrintable(name);
            // The probe sits in the middle column but only three rows down, so it also shows that
            // the face is solid close to its top edge, away from the corners.
            EXPECT_EQ(qAlpha(face.Image().pixel(family.size.width() / 2, 3)), 255)
                << qPrintable(name);
        }
    }
}

TEST(ProgramPictures, BothFrameSetsHaveEightPiecesOfTwelvePixels) {
    struct Set {
        const char* name;
        Kind kind;
    };
    // The two sets differ in kind as well as in name: the "frame" pieces must come back as PNG
    // images and the "frame-blend" pieces as bitmaps, each at 32 bits per pixel.
    for (const Set& set : {Set{"frame", Kind::PngImage}, Set{"frame-blend", Kind::Bitmap}}) {
        for (const char* piece : kPieces) {
            const QString name = QStringLiteral("%1-%2").arg(set.name, piece);
            const TPicture picture = programPicture(name, set.kind);
            EXPECT_EQ(picture.GraphicKind(), set.kind) << qPrintable(name);
            EXPECT_EQ(picture.Size(), QSize(12, 12)) << qPrintable(name);
            EXPECT_EQ(picture.BitsPerPixel(), 32) << qPrintable(name);
        }
    }
}

// Describes a square dial picture and its scale. Value 0 lies at startAngle and maxValue at
// endAngle, both in degrees, with the values between spread evenly. A redFrom of 0 means that the
// dial has no red band, so a band starting at value 0 cannot be expressed.
struct Dial {
    const char* name;
    int size;
    int startAngle;
    int endAngle;
    int maxValue;
    int majorStep;
    int redFrom;
    // Halfway along a major tick.
    double tickRadius;
};

// The first dial spreads 9000 over 270 degrees, which puts its major ticks 30 degrees apart. The
// second has 245 degrees for 10000, or 24.5 a tick, and the trimmer 315 degrees for 100, or 31.5 a
// tick.
const Dial kDials[] = {{"dial-rpm-9000", 200, 45, 315, 9000, 1000, 7000, 84.5},
                       {"dial-rpm-10000", 200, 90, 335, 10000, 1000, 8000, 84.5},
                       {"dial-trimmer", 143, 0, 315, 100, 10, 0, 59.6}};

// The pixel under the scale at `value`, found as the gauge finds its needle.
QRgb scaleAt(const QImage& image, const Dial& dial, double value, double radius) {
    // Integer division picks the centre pixel: 100 for a dial of 200, and 71 for the trimmer's
    // 143.
    const QPoint centre(dial.size / 2, dial.size / 2);
    // On the first dial a value of 4500 gives 45 + 270 * 4500 / 9000 = 180 degrees. As `value` is
    // a double, the division keeps its fraction.
    const float angle =
        float(dial.startAngle + (dial.endAngle - dial.startAngle) * value / dial.maxValue);
    const QPointF exact =
        controls::exactNeedlePoint(centre, controls::degreesToRadians(angle), radius);
    // toPoint() rounds to the nearest pixel, so the tick radius has to lie well inside a tick for
    // the rounded point to land on it.
    return image.pixel(exact.toPoint());
}

// Asks for full opacity first, so a transparent pixel is neither dark nor light. All three
// channels must be low, which keeps a strong red from passing as a dark tick.
bool dark(QRgb pixel) {
    return qAlpha(pixel) == 255 && qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// All three channels must be high, so the red band, whose green is expected below 90, cannot pass
// for plain dial face.
bool light(QRgb pixel) {
    return qAlpha(pixel) == 255 && qRed(pixel) > 180 && qGreen(pixel) > 180 && qBlue(pixel) > 180;
}

TEST(ProgramPictures, DialsAreRoundBitmapsOfTheGaugesSizes) {
    for (const Dial& dial : kDials) {
        const TPicture picture = programPicture(dial.name, Kind::Bitmap);
        // A wrong size ends the whole test here, because the pixel reads below take their
        // coordinates from dial.size and would fall outside a smaller image.
        ASSERT_EQ(picture.Size(), QSize(dial.size, dial.size)) << dial.name;
        EXPECT_EQ(picture.BitsPerPixel(), 32) << dial.name;
        EXPECT_EQ(qAlpha(picture.Image().pixel(0, 0)), 0) << dial.name;
        EXPECT_EQ(qAlpha(picture.Image().pixel(dial.size - 1, dial.size - 1)), 0) << dial.name;
        EXPECT_EQ(qAlpha(picture.Image().pixel(dial.size / 2, dial.size / 2)), 255) << dial.name;
    }
}

TEST(ProgramPictures, EveryMajorTickSitsWhereTheNeedlePointsForItsValue) {
    for (const Dial& dial : kDials) {
        const QImage image = programPicture(dial.name, Kind::Bitmap).Image();
        for (int value = 0; value <= dial.maxValue; value += dial.majorStep) {
            EXPECT_TRUE(dark(scaleAt(image, dial, value, dial.tickRadius)))
                << dial.name << " tick at " << value;
            // A quarter step past the tick is 250 where ticks are 1000 apart. Without this second
            // probe, a ring that is dark all round would pass the tick check.
            const double between = value + dial.majorStep / 4.0;
            // Leaves out the point past the last tick, such as 9250 on a dial ending at 9000, and
            // the points in the red band. With red from 7000, 6250 is still checked and 7250 is
            // not.
            if (between < dial.maxValue && (dial.redFrom == 0 || between < dial.redFrom)) {
                EXPECT_TRUE(light(scaleAt(image, dial, between, dial.tickRadius)))
                    << dial.name << " face at " << between;
            }
        }
    }
}

TEST(ProgramPictures, TheEngineSpeedDialsMarkTheirTopSpeedsInRed) {
    for (const Dial& dial : kDials) {
        if (dial.redFrom == 0)
            continue;
        const QImage image = programPicture(dial.name, Kind::Bitmap).Image();
        // Probes a quarter step to either side of the band's start: 7250 must be red and 6750
        // light on the first dial, 8250 and 7750 on the second. This pins the start of the band to
        // within half a major step.
        const QRgb band = scaleAt(image, dial, dial.redFrom + dial.majorStep / 4.0, 85);
        EXPECT_GT(qRed(band), 180) << dial.name;
        EXPECT_LT(qGreen(band), 90) << dial.name;
        const QRgb below = scaleAt(image, dial, dial.redFrom - dial.majorStep / 4.0, 85);
        EXPECT_TRUE(light(below)) << dial.name;
    }
}

// The symbol of a face, as columns: for each x, the number of its pixels in it. A plain face
// shades only from top to bottom, so within its border a symbol pixel is one that stands out
// from the start of its row.
std::vector<int> symbolColumns(const QImage& face) {
    // There is one entry for each column of the whole face, border included, so an index is an x
    // coordinate. Border columns are never counted and stay 0.
    std::vector<int> columns(std::size_t(face.width()), 0);
    // Keeps the border out of the count. On a face of 45 by 51 the loops cover columns 3 to 41 and
    // rows 4 to 46.
    const int inside = 3;
    for (int y = inside + 1; y < face.height() - inside - 1; ++y) {
        const QColor body = face.pixelColor(inside, y);
        for (int x = inside; x < face.width() - inside; ++x) {
            const QColor here = face.pixelColor(x, y);
            // The largest difference in any one channel decides, so a symbol that departs from the
            // body in a single colour still counts. Differences up to 40 are taken as shading.
            const int difference =
                std::max({std::abs(here.red() - body.red()), std::abs(here.green() - body.green()),
                          std::abs(here.blue() - body.blue())});
            columns[std::size_t(x)] += difference > 40 ? 1 : 0;
        }
    }
    return columns;
}

// The first run of symbol columns from the left: how wide and how tall.
struct SymbolRun {
    int width = 0;
    int tallest = 0;
};

// Skips the empty columns, then measures up to the next empty one: {0, 0, 5, 9, 0, 3} gives a
// width of 2 and a tallest of 9. Without any symbol pixel both stay 0.
SymbolRun firstRun(const std::vector<int>& columns) {
    SymbolRun run;
    std::size_t x = 0;
    while (x < columns.size() && columns[x] == 0)
        ++x;
    for (; x < columns.size() && columns[x] > 0; ++x) {
        ++run.width;
        run.tallest = std::max(run.tallest, columns[x]);
    }
    return run;
}

TEST(ProgramPictures, ArrowAndMarkerFacesPointTheirWayAndMirrorTheirPartners) {
    const struct {
        const char* left;
        const char* right;
        // The symbol's leftmost part on the left-pointing face: a bar (tall and narrow) or the
        // triangle's tip (short).
        bool startsWithBar;
    } pairs[] = {{"arrow-left", "arrow-right", false}, {"marker-previous", "marker-next", true}};
    for (const auto& pair : pairs) {
        for (const char* state : kStates) {
            const QString left = QStringLiteral("%1-%2").arg(pair.left, state);
            const QString right = QStringLiteral("%1-%2").arg(pair.right, state);
            const QImage leftFace = programPicture(left, Kind::PngImage).Image();
            const QImage rightFace = programPicture(right, Kind::PngImage).Image();
            ASSERT_FALSE(leftFace.isNull()) << qPrintable(left);
            const std::vector<int> columns = symbolColumns(leftFace);
            std::vector<int> mirrored = symbolColumns(rightFace);
            // Reversing the counts moves column x to width - 1 - x, so a mirrored partner should
            // now match column for column, give or take one pixel.
            std::reverse(mirrored.begin(), mirrored.end());
            // Two faces without a symbol would be all zeros and match each other, so a real symbol
            // is required first. This also guarantees that the searches for a non-empty column
            // below find one.
            ASSERT_GT(*std::max_element(columns.begin(), columns.end()), 10) << qPrintable(left);
            // Uses the left face's width for both lists, which relies on partners being equally
            // wide, as the size test requires.
            for (std::size_t x = 0; x < columns.size(); ++x)
                EXPECT_NEAR(columns[x], mirrored[x], 1) << qPrintable(left) << " column " << x;

            const SymbolRun start = firstRun(columns);
            const int tallest = *std::max_element(columns.begin(), columns.end());
            if (pair.startsWithBar) {
                // A bar must be followed by an empty column. If it touched the triangle, the run
                // would go on and exceed four columns.
                EXPECT_LE(start.width, 4) << qPrintable(left);
                EXPECT_GE(start.tallest + 2, tallest) << qPrintable(left);
            } else {
                std::vector<int> reversed = columns;
                std::reverse(reversed.begin(), reversed.end());
                const auto firstColumn = std::find_if(columns.begin(), columns.end(),
                                                      [](int count) { return count > 0; });
                const auto lastColumn = std::find_if(reversed.begin(), reversed.end(),
                                                     [](int count) { return count > 0; });
                // The tip has to be less than a third as tall as the base: 6 against 20 passes, as
                // 18 is below 20, while 7 against 20 fails.
                EXPECT_LT(*firstColumn * 3, *lastColumn) << qPrintable(left) << " tip, base";
            }
        }
    }
}

// The darkest grey of a button's symbol as shown: the symbol is the darkest part of its face.
int darkestShown(controls::TButtonImage& button) {
    const QImage shown = button.grab().toImage();
    int darkest = 255;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    }
    return darkest;
}

TEST(ProgramPictures, ASymbolButtonGreysItsSymbolWhileDisabledAsACaptionGreys) {
    for (const char* family : {"marker-previous", "marker-next", "arrow-left", "arrow-right"}) {
        SCOPED_TRACE(family);
        QWidget bar;
        const QSize size =
            programPicture(QStringLiteral("%1-normal").arg(family), Kind::PngImage).Size();
        // The bar owns the button and deletes it at the end of each pass.
        auto* button = new controls::TButtonImage(&bar);
        button->resize(size);
        controls::setSymbolButtonFaces(*button, QLatin1String(family));
        const QImage enabled = button->grab().toImage();
        const int symbol = darkestShown(*button);

        // Disabled by itself and through the bar it stands in alike.
        for (QWidget* disabled : {static_cast<QWidget*>(button), &bar}) {
            disabled->setEnabled(false);
            const QImage greyed = button->grab().toImage();
            EXPECT_NE(greyed, enabled);
            // Greying must lift the darkest pixel by more than 60 grey levels, while the column
            // count below makes sure that the symbol has not faded away altogether.
            EXPECT_GT(darkestShown(*button), symbol + 60) << "the symbol greyed";
            const std::vector<int> columns = symbolColumns(greyed);
            EXPECT_GT(*std::max_element(columns.begin(), columns.end()), 10)
                << "the symbol still shows";
            // Enabling again before the next pass matters: otherwise the button would still be
            // disabled by itself when the bar's turn comes.
            disabled->setEnabled(true);
            EXPECT_EQ(button->grab().toImage(), enabled) << "enabled again, as before";
        }

        // Faces set anew leave nothing of the greyed one behind.
        button->setEnabled(false);
        // The button is still disabled here, yet must look as it did enabled: greying comes with
        // setSymbolButtonFaces, and setButtonFaces has to undo it.
        controls::setButtonFaces(*button, QLatin1String(family));
        EXPECT_EQ(button->grab().toImage(), enabled) << "a plain family keeps its face disabled";
    }
}

}  // namespace
