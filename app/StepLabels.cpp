#include "app/StepLabels.h"

#include <QWidget>

namespace app {

void showStepLabelsPlain(QWidget& window) {
    for (const char* name : {"Label6Gradi", "Label9Gradi", "Label12Gradi", "Label15Gradi"}) {
        auto* label = window.findChild<QWidget*>(QString::fromLatin1(name));
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, window.palette().color(QPalette::WindowText));
        label->setPalette(colours);
    }
}

}  // namespace app
