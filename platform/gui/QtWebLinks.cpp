/*
 * Parses the address as a URL and passes it to the desktop's handler.
 */
#include "platform/gui/QtWebLinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform::gui {

void QtWebLinks::open(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}

}  // namespace platform::gui
