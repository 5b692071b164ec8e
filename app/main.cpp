/*
 * Sets up the application, starts the program and runs the event loop; when start-up yields no
 * program it returns at once, also with exit code 0.
 */
#include <QApplication>

#include "app/startup/Startup.h"
#include "controls/zip/QtZipDialogPresenter.h"
#include "platform/gui/Application.h"
#include "platform/gui/QtSeams.h"

int main(int argc, char** argv) {
    platform::gui::Application application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zul"));
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    // Declared before the program, so these are destroyed after it.
    platform::gui::QtSeams seams;
    QtZipDialogPresenter zipDialogs;
    platform::ScopedSeam<zip::ZipDialogPresenter> zipDialogSeam(zipDialogs);
    std::optional<app::StartedProgram> program =
        app::startUpShowingErrors(QCoreApplication::applicationFilePath());
    if (!program)
        return 0;
    program->formMain->show();
    QApplication::exec();
    return 0;
}
