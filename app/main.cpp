#include <exception>

#include "app/FirstWindow.h"
#include "platform/gui/Application.h"
#include "platform/gui/QtSeams.h"

int main(int argc, char** argv) {
    platform::gui::Application application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zul"));
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    platform::gui::QtSeams seams;
    try {
        app::FirstWindow window;
        window.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        platform::gui::Application::showException(error);
        return 1;
    }
}
