#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "app/main/FormMain.h"
#include "app/main/StatusBarPanels.h"
#include "device/link/ZulConnection.h"
#include "device/modules/serial/TSerialDataModule.h"

namespace app {

namespace {

const QColor kConnectedGreen(0, 128, 0);

}  // namespace

bool TFormMain::LinkIsOpen() const {
    return serial_.ZulConnection().libLoaded() && serial_.Identity.DeviceOnline;
}

void TFormMain::StatusBarMainDrawPanel(QPainter& painter, int index, const QRect& rect) {
    const QColor buttonFace = palette().color(QPalette::Button);
    if (Busy) {
        painter.fillRect(rect, buttonFace);
        return;
    }
    if (index == 0)
        painter.fillRect(rect, LinkIsOpen() ? kConnectedGreen : buttonFace);
    else if (index == 2)
        painter.fillRect(rect, buttonFace);
    else
        return;
    // The text goes in the status bar's font and colour, one pixel in from the left and centred
    // on the font's character height, as the panel has always been drawn.
    const QFont font = statusBarMain_->font();
    painter.setFont(font);
    painter.setPen(statusBarMain_->palette().color(QPalette::WindowText));
    const int characterHeight = QFontInfo(font).pixelSize();
    const int top = rect.top() + (rect.height() - characterHeight) / 2 - 1;
    painter.drawText(QPoint(rect.left() + 1, top + QFontMetrics(font).ascent()),
                     statusBarMain_->PanelText(index));
}

}  // namespace app
