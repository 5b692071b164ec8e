#include "platform/gui/Application.h"

#include "platform/gui/WindowShortcuts.h"
#include "platform/system/Dialogs.h"

namespace platform::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installEventFilter(new WindowShortcutPrecedence(this));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        // Anything that is no standard exception has no text to show.
        showException(QString());
    }
    return false;
}

void Application::showException(const std::exception& error) {
    showException(QString::fromUtf8(error.what()));
}

void Application::showException(const QString& text) {
    QString message = text;
    // The program's error texts end with a full stop; add one where the text lacks it.
    if (!message.isEmpty() && message.back() > u'.')
        message += u'.';
    const QString caption =
        applicationDisplayName().isEmpty() ? QStringLiteral("Velmor") : applicationDisplayName();
    showMessage(message, caption, MessageIcon::Stop);
}

}  // namespace platform::gui
