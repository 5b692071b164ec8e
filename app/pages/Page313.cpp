#include <qcustomplot.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"
#include "controls/entry/NumericEdit.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/ButtonImage.h"
#include "controls/painted/ProgramPictures.h"

namespace app::pages {

namespace {

// The picture buttons of the page: play, and the two relays (hidden until a module needs them).
void placePictureButton(QWidget& page, const char* name, const QRect& bounds,
                        const QString& caption) {
    auto& button = place<controls::TButtonImage>(page, QString::fromLatin1(name), bounds);
    controls::setButtonFaces(button, QStringLiteral("button-91x51"));
    button.SetCaption(caption);
    button.SetCaptionCenter(true);
    button.SetCaptionTop(16);
}

void buildRelayControls(QWidget& page) {
    auto& relay = place<QGroupBox>(page, QStringLiteral("GroupBoxRele"), QRect(660, 16, 330, 200),
                                   QString::fromUtf8("Relè"));
    place<QComboBox>(relay, QStringLiteral("ZulComboEccitazioneRele"), QRect(12, 24, 306, 26))
        .addItems({QStringLiteral("Giri"), QStringLiteral("Denti")});
    int top = 60;
    for (const auto& [name, caption] :
         {std::pair{"ZulValEditDentiPerEccitazioneRele", "Denti per eccitazione"},
          {"ZulValEditGiriEccitazioneRele", "Giri eccitazione"},
          {"ZULValueEditRitardoStaccaRele", "Ritardo stacco (s)"}}) {
        place<QLabel>(relay, QStringLiteral("Label") + QString::fromLatin1(name),
                      QRect(12, top + 4, 180, 20), QString::fromLatin1(caption));
        place<QSpinBox>(relay, QString::fromLatin1(name), QRect(198, top, 120, 26))
            .setRange(0, 9999);
        top += 34;
    }
    placePictureButton(page, "ButtonImageRele1", QRect(660, 226, 91, 51),
                       QString::fromUtf8("Relè 1"));
    placePictureButton(page, "ButtonImageRele2", QRect(760, 226, 91, 51),
                       QString::fromUtf8("Relè 2"));
    for (const char* name : {"ButtonImageRele1", "ButtonImageRele2"})
        page.findChild<QWidget*>(QString::fromLatin1(name))->hide();
}

void buildConfigurationPage(QWidget& page) {
    place<QTableWidget>(page, QStringLiteral("ZulGridGiriAbilitazioneAnticipo"),
                        QRect(8, 8, 400, 60), 1, 4);
    place<QLabel>(page, QStringLiteral("LabelCliente"), QRect(8, 80, 120, 24),
                  QStringLiteral("Cliente"));
    place<QComboBox>(page, QStringLiteral("ComboBoxCliente"), QRect(130, 80, 200, 26))
        .addItems({QStringLiteral("Zul"), QStringLiteral("PELLA VISTO"), QStringLiteral("QUARNEL"),
                   QStringLiteral("TXV"), QStringLiteral("PELLA GROUP"),
                   QStringLiteral("NON DEFINITO")});
    // The window binds the map to its data module once the pages are built.
    place<controls::TZulGrid>(page, QStringLiteral("MappaAnticipi313"), QRect(8, 16, 560, 262))
        .setBounds(8, 16, 560, 262);
    int top = 16;
    for (const auto& [name, caption] : {std::pair{"Label6Gradi", "6°"},
                                        {"Label9Gradi", "9°"},
                                        {"Label12Gradi", "12°"},
                                        {"Label15Gradi", "15°"}}) {
        place<QLabel>(page, QString::fromLatin1(name), QRect(576, top, 60, 24),
                      QString::fromUtf8(caption));
        top += 30;
    }
    placePictureButton(page, "ButtonImagePlay", QRect(576, 146, 91, 51), QStringLiteral("Play"));
    page.findChild<controls::TButtonImage*>(QStringLiteral("ButtonImagePlay"))->setEnabled(false);
    buildRelayControls(page);
    place<QPushButton>(page, QStringLiteral("ButtonSaveInMemory"), QRect(8, 336, 220, 32),
                       QStringLiteral("Salva dati in memoria"))
        .setEnabled(false);
    auto& warning =
        place<QLabel>(page, QStringLiteral("LabelSaveWarning"), QRect(236, 340, 420, 24),
                      QStringLiteral("<-- Premere per salvare i dati in EEPROM"));
    warning.setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    warning.hide();
}

void buildOscilloscopePage(QWidget& page) {
    auto& scroll =
        place<QScrollArea>(page, QStringLiteral("ScrollBoxGraph"), QRect(0, 0, 996, 520));
    auto& chartPanel = place<QFrame>(page, QStringLiteral("PanelChart"), QRect(6, 6, 984, 420));
    scroll.lower();
    auto& chart = place<QCustomPlot>(chartPanel, QStringLiteral("ChartDrt"), QRect(0, 0, 984, 380));
    chart.xAxis->setLabel(QStringLiteral("ms"));
    place<QGroupBox>(chartPanel, QStringLiteral("GroupBoxGraph"), QRect(0, 380, 984, 40));

    auto& cursor = place<QFrame>(page, QStringLiteral("PanelCursor"), QRect(6, 430, 300, 60));
    cursor.setFrameShape(QFrame::StyledPanel);
    auto& arrows = place<QFrame>(page, QStringLiteral("PanelArrows"), QRect(320, 430, 100, 60));
    arrows.setFrameShape(QFrame::StyledPanel);
    for (const auto& [name, left] :
         {std::pair{"ButtonImageDecrease", 0}, {"ButtonImageIncrease", 48}}) {
        auto& button = place<controls::TButtonImage>(arrows, QString::fromLatin1(name),
                                                     QRect(left, 4, 45, 51));
        controls::setButtonFaces(button, QStringLiteral("button-91x51"));
    }
    auto& resolution = place<controls::TNumericEdit>(page, QStringLiteral("EditResolution"),
                                                     QRect(440, 446, 80, 26));
    resolution.setText(QStringLiteral("5"));
    resolution.SetPrecision(0.1);
    resolution.SetMaxValue(600);
    resolution.SetMinValue(0.1);
    // The unit is written in white: the accent shape behind it keeps it legible on this light
    // page. The shape is laid out after the caption, so that it spans the label's width.
    resolution.Skin().SetUseUnitLabel(true);
    resolution.Skin().UnitLabel()->SetCaption(QStringLiteral("msec"));
    resolution.Skin().SetSkinStyle(controls::asShape);
    // A skin goes to the bottom of its parent, but here the chart's scroll box lies there and
    // reaches under the field: the shape goes just above it, still beneath the unit label.
    resolution.Skin().BackShape()->stackUnder(resolution.Skin().UnitLabel());
    place<QLabel>(page, QStringLiteral("LabelResolution"), QRect(440, 428, 120, 18),
                  QStringLiteral("Risoluzione"))
        .setBuddy(&resolution);
    auto& cursors = place<QCheckBox>(page, QStringLiteral("CheckBoxCursori"),
                                     QRect(540, 446, 120, 24), QStringLiteral("Cursori"));
    cursors.setChecked(true);
    cursors.hide();
}

}  // namespace

void buildPage313(QTabWidget& pages) {
    QWidget& page = addPage(pages, QStringLiteral("TabSheet313"));
    buildConfigurationPage(addSubPages(page, QStringLiteral("PageControlZul313N"),
                                       QStringLiteral("TabSheetConf313N"),
                                       QStringLiteral("Configurazione")));
    buildOscilloscopePage(addSubPage(page, QStringLiteral("PageControlZul313N"),
                                     QStringLiteral("TabOscilloscopio"),
                                     QStringLiteral("Oscilloscopio")));
}

}  // namespace app::pages
