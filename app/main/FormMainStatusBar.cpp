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
    painter.setFont(statusBarMain_->font());
    painter.setPen(palette().color(QPalette::ButtonText));
    if (Busy) {
        painter.fillRect(rect, buttonFace);
        return;
    }
    if (index == 0) {
        painter.fillRect(rect, LinkIsOpen() ? kConnectedGreen : buttonFace);
        if (LinkIsOpen())
            painter.setPen(Qt::white);
    } else if (index == 2) {
        painter.fillRect(rect, buttonFace);
    } else {
        return;
    }
    painter.drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     statusBarMain_->PanelText(index));
}

}  // namespace app
