#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "app/main/FormMain.h"
#include "controls/text/Translator.h"
#include "device/modules/TextNumbers.h"
#include "platform/system/ScreenCursor.h"

namespace app {

void TFormMain::ShowWaitPanel(const QString& text, bool showProgressLabel, bool on) {
    platform::ScreenCursor& cursor = platform::Seam<platform::ScreenCursor>::get();
    if (!on) {
        panelAttesa_->lower();
        panelAttesa_->hide();
        cursor.set(platform::CursorShape::Default);
        return;
    }
    cursor.set(platform::CursorShape::Busy);
    labelWaitProg_->setText(text);
    progressBarLoad_->setValue(0);
    labelLoad_->setText(translator_.GetString(texts::mainWindow::kProgress, 0));
    labelLoad_->setVisible(showProgressLabel);
    panelAttesa_->raise();
    panelAttesa_->show();
    // The operation that shows the panel blocks right after: no event loop would paint it.
    panelAttesa_->repaint();
}

void TFormMain::ShowDebugText(const QString& text, bool visible) {
    labelDebug_->setVisible(visible);
    labelDebug_->setText(text);
    // The data modules write their notes while they work, with no event loop to paint them.
    labelDebug_->repaint();
}

}  // namespace app
