/*
 * Builds the information page: title and version captions, a product tab with a logo, two links, a
 * hidden wireless button and a strip for the languages at the bottom. A vertical layout gives the
 * strip a fixed height and the area above it the rest, while the widgets inside that area sit at
 * fixed coordinates. The links and the button get their looks here but no click handlers.
 */
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"
#include "controls/base/AutoSizeLabel.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"

namespace app::pages {

namespace {

// The height follows the font size: 20 points give 52 pixels, so the title placed at 24 ends at
// 76, exactly where the version caption starts. A larger title needs the version moved down as
// well.
QLabel& captionLabel(QWidget& parent, const QString& name, const QString& text, int top,
                     int pointSize, bool bold) {
    auto& label = place<QLabel>(parent, name, QRect(0, top, 700, pointSize * 2 + 12), text);
    QFont font = label.font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

void buildInfoPage(QTabWidget& pages) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheetInfo"));
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* area = new QWidget(&page);
    area->setObjectName(QStringLiteral("PanelInfo"));
    // Stretch 1 against the strip's default of 0 lets this area take all the height the strip
    // leaves.
    column->addWidget(area, 1);
    captionLabel(*area, QStringLiteral("LabelTitle"),
                 QStringLiteral("Zul Kit Vizure Advance Processor"), 24, 20, true);
    captionLabel(*area, QStringLiteral("LabelVersion"), QStringLiteral("VERSION:"), 76, 11, false);

    auto& product =
        place<QTabWidget>(*area, QStringLiteral("PageControlProduct"), QRect(162, 130, 700, 300));
    // Created without a parent because addTab hands it to the tab widget, which then owns it.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabProductName"));
    product.addTab(tab, QStringLiteral("Velmor"));
    auto& logo = place<QGroupBox>(*tab, QStringLiteral("GroupBoxLogo"), QRect(2, 2, 690, 262));
    auto& logoText =
        place<QLabel>(logo, QStringLiteral("LabelLogo"), QRect(10, 20, 670, 230),
                      QStringLiteral("Velmor\nworkshop kit for gas conversion modules"));
    QFont logoFont = logoText.font();
    logoFont.setPointSize(16);
    logoText.setFont(logoFont);
    logoText.setAlignment(Qt::AlignCenter);
    // It covers the same rectangle as the logo group and is created after it, so it would lie over
    // the logo if it were not hidden.
    place<QLabel>(*tab, QStringLiteral("ImagePellaVisto"), QRect(2, 2, 690, 262)).hide();

    int top = 440;
    for (const auto& [name, text, tag] : {std::tuple{"StaticTextInternet", "Sito internet", 0},
                                          std::tuple{"LabelUpgradeLink", "Aggiornamenti", 1}}) {
        auto& link = place<controls::AutoSizeLabel>(*area, QString::fromLatin1(name),
                                                    QRect(162, top, 700, 28));
        // The tag tells the two links apart by number: 0 for the first, 1 for the second.
        link.setProperty("Tag", tag);
        link.SetCaption(QString::fromLatin1(text));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(19);
        font.setUnderline(true);
        link.setFont(font);
        // The colour is changed on a copy of the palette, so it takes effect only through
        // setPalette.
        QPalette blue = link.palette();
        blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
        link.setPalette(blue);
        top += 36;
    }

    auto& wireless = place<controls::TButtonImage>(*area, QStringLiteral("ButtonImageWireless"),
                                                   QRect(10, 10, 83, 64));
    controls::setButtonFaces(wireless, QStringLiteral("button-83x64"));
    wireless.SetCaption(QStringLiteral("Wireless"));
    wireless.SetCaptionCenter(true);
    wireless.SetTransparent(true);
    wireless.hide();

    auto* languages = new QWidget(&page);
    languages->setObjectName(QStringLiteral("PanelLingue"));
    languages->setFixedHeight(60);
    column->addWidget(languages);
    auto* languageLayout = new QVBoxLayout(languages);
    languageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QWidget(languages);
    scroll->setObjectName(QStringLiteral("ScrollLingue"));
    // With zero margins and the same height as the strip, this widget fills it exactly; change
    // both heights together.
    scroll->setFixedHeight(60);
    languageLayout->addWidget(scroll);
}

}  // namespace app::pages
