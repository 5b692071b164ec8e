/*
 * Paints the language badges and brand emblems in code, with no image files as input. Both
 * functions take a colour from toneOf, fill a shape with a gradient made from it, and set white
 * letters on top through drawCentredText. The name passed in is the only input that varies.
 */
#include "tools/mkpers/PersonalisationArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <array>

#include "runtime/personalisation/DemoBrands.h"
#include "tools/artwork/ArtOutput.h"

namespace mkpers {

namespace {

constexpr int kGlyphWidth = 32;
constexpr int kGlyphHeight = 22;

// Tones that keep white lettering readable. A name always takes the same one, whichever order
// the names come in, so a picture never changes because another was added.
QColor toneOf(const QString& name) {
    static constexpr std::array<QRgb, 8> kTones = {0xFF1F5FA8, 0xFFB03A2E, 0xFF1E8449, 0xFF7D3C98,
                                                   0xFFB9770E, 0xFF117A65, 0xFF2E4053, 0xFFA93226};
    // The sum may wrap, which is well defined for unsigned numbers. "IT" gives 73 * 31 + 84 =
    // 2347, and 2347 % 8 = 3 picks the fourth tone. Changing the number of tones or their order
    // recolours existing pictures.
    unsigned sum = 0;
    for (const QChar ch : name)
        sum = sum * 31 + ch.unicode();
    return QColor::fromRgb(kTones[sum % kTones.size()]);
}

void drawCentredText(QPainter& painter, const QRectF& area, const QString& text, int pixelSize) {
    painter.setFont(artwork::artFont(pixelSize, true));
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text);
}

}  // namespace

QImage languageGlyph(const QString& glyphName) {
    QImage image = artwork::transparentCanvas(kGlyphWidth, kGlyphHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = toneOf(glyphName);
    // The half-pixel inset centres the one-pixel outline on the outermost pixels, so it is neither
    // cut off nor smeared over two rows.
    const QRectF badge(0.5, 0.5, kGlyphWidth - 1.0, kGlyphHeight - 1.0);
    QLinearGradient shade(badge.topLeft(), badge.bottomLeft());
    shade.setColorAt(0, tone.lighter(130));
    shade.setColorAt(1, tone.darker(115));
    painter.setPen(QPen(tone.darker(160), 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(badge, 4, 4);
    drawCentredText(painter, badge, glyphName.left(2), 12);
    return image;
}

QImage brandLogo(const QString& brandName) {
    constexpr int size = personalisation::kLogoSize;
    QImage image = artwork::transparentCanvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = toneOf(brandName);
    // Half of the three-pixel outline lies outside the disc, so the margin of 2 leaves half a
    // pixel free at the edge.
    const QRectF disc(2, 2, size - 4, size - 4);
    // The light centre sits up and left of the middle. For a 50-pixel logo the radius is 35, just
    // enough to reach the far edge of the disc at the lower right.
    QRadialGradient shade(disc.center() - QPointF(8, 8), size * 0.7);
    shade.setColorAt(0, tone.lighter(150));
    shade.setColorAt(1, tone.darker(120));
    painter.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 3));
    painter.setBrush(shade);
    painter.drawEllipse(disc);
    // Only the drawn initial is put in capitals; the tone above comes from the spelling as passed
    // in.
    drawCentredText(painter, disc, brandName.left(1).toUpper(), 26);
    return image;
}

}  // namespace mkpers
