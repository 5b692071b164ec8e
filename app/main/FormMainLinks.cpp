/*
 * Makes two labels behave as web links: they change colour and cursor under the mouse and open an
 * address when clicked. Clicks arrive through the OnClick callbacks set in connectLinks, while
 * mouse moves and leaves come from the window's event filter by way of linkEvent.
 */
#include <QEvent>

#include "app/main/FormMain.h"
#include "controls/base/AutoSizeLabel.h"
#include "platform/system/WebLinks.h"

namespace app {

namespace {

const char* const kLinks[] = {"StaticTextInternet", "LabelUpgradeLink"};

void paintLink(QWidget& link, const QColor& colour, Qt::CursorShape cursor) {
    // Works on a copy of the link's own palette, so its other colours are kept.
    QPalette palette = link.palette();
    palette.setColor(QPalette::WindowText, colour);
    link.setPalette(palette);
    link.setCursor(cursor);
}

}  // namespace

void TFormMain::connectLinks() {
    for (const char* name : kLinks) {
        auto* link = component<controls::AutoSizeLabel>(QString::fromLatin1(name));
        // Without tracking, a widget gets move events only while a button is held, and hovering
        // would not be noticed.
        link->setMouseTracking(true);
        link->OnClick = [this](QWidget& sender) { StaticTextInternetClick(&sender); };
    }
}

bool TFormMain::isLink(const QObject* watched) const {
    for (const char* name : kLinks) {
        // The window test keeps out a widget of the same name in another window.
        if (watched->objectName() == QLatin1String(name) && watched->isWidgetType() &&
            static_cast<const QWidget*>(watched)->window() == this)
            return true;
    }
    return false;
}

void TFormMain::linkEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseMove && type != QEvent::Leave) || !isLink(watched))
        return;
    if (type == QEvent::MouseMove)
        StaticTextInternetMouseMove(watched);
    else
        StaticTextInternetMouseLeave(watched);
}

void TFormMain::StaticTextInternetMouseMove(QObject* sender) {
    paintLink(*static_cast<QWidget*>(sender), kLinkHoverColour, Qt::PointingHandCursor);
}

void TFormMain::StaticTextInternetMouseLeave(QObject* sender) {
    paintLink(*static_cast<QWidget*>(sender), kLinkColour, Qt::ArrowCursor);
}

void TFormMain::StaticTextInternetClick(QObject* sender) {
    paintLink(*component(QStringLiteral("StaticTextInternet")), kLinkColour, Qt::ArrowCursor);
    update();
    // A Tag of 0 opens the site and any other value the update page. A missing property also
    // converts to 0.
    platform::openWebLink(sender->property("Tag").toInt() == 0 ? QStringLiteral(VELMOR_SITE_URL)
                                                               : QStringLiteral(VELMOR_UPDATE_URL));
}

}  // namespace app
