#include <qcustomplot.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

#include "app/pages/PageBuilders.h"
#include "app/pages/PageWidgets.h"
#include "controls/ButtonImage.h"
#include "controls/ProgramPictures.h"

namespace app::pages {

namespace {

void buildConfigurationPage(QWidget& page) {
    place<QTableWidget>(page, QStringLiteral("ZulGridGiriAbilitazioneAnticipo"),
                        QRect(8, 8, 400, 60), 1, 4);
    place<QLabel>(page, QStringLiteral("LabelCliente"), QRect(8, 80, 120, 24),
                  QStringLiteral("Cliente"));
    place<QComboBox>(page, QStringLiteral("ComboBoxCliente"), QRect(130, 80, 200, 26));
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
    auto& resolution =
        place<QLineEdit>(page, QStringLiteral("EditResolution"), QRect(440, 446, 80, 26));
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
