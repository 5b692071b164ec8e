#include "app/StepLabels.h"

#include <QWidget>
#include <iterator>

namespace app {

namespace {

constexpr const char* kStepLabels[] = {"Label6Gradi", "Label9Gradi", "Label12Gradi",
                                       "Label15Gradi"};

void setTextColour(QWidget& window, const char* name, const QColor& colour) {
    auto* label = window.findChild<QWidget*>(QString::fromLatin1(name));
    // The module reports its step several times a second: a label already in its colour is left
    // alone, as a new palette lays it out and paints it again.
    if (label->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

}  // namespace

void showStepLabelsPlain(QWidget& window) {
    for (const char* name : kStepLabels)
        setTextColour(window, name, window.palette().color(QPalette::WindowText));
}

void markStepLabel(QWidget& window, int step) {
    if (step >= 0 && step < int(std::size(kStepLabels)))
        setTextColour(window, kStepLabels[step], QColor(255, 0, 0));
}

}  // namespace app
