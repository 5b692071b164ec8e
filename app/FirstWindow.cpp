/*
 * Opens at its constant size with the program version in the title and one centred label, which
 * the window owns as its central widget.
 */
#include "app/FirstWindow.h"

#include <QLabel>

#include "platform/ProgramVersion.h"

namespace app {

FirstWindow::FirstWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(
        QStringLiteral("Velmor  V: %1").arg(QLatin1StringView(platform::kProgramVersionText)));
    auto* label = new QLabel(QStringLiteral("Velmor"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(kWidth, kHeight);
}

}  // namespace app
