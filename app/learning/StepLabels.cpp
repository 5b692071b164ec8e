#include "app/learning/StepLabels.h"

#include "app/main/ComponentIndex.h"

#include <QWidget>
#include <iterator>

namespace app {

namespace {

constexpr const char* kStepLabels[] = {"Label6Gradi", "Label9Gradi", "Label12Gradi",
                                       "Label15Gradi"};

void setTextColour(QWidget& label, const QColor& colour) {
    // The module reports its step several times a second: a label already in its colour is left
    // alone, as a new palette lays it out and paints it again.
    if (label.palette().color(QPalette::WindowText) == colour)
        return;
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, colour);
    label.setPalette(colours);
}

QWidget& stepLabel(const ComponentIndex& labels, const char* name) {
    return *labels.find<QWidget>(QString::fromLatin1(name));
}

}  // namespace

void showStepLabelsPlain(const ComponentIndex& labels) {
    for (const char* name : kStepLabels) {
        QWidget& label = stepLabel(labels, name);
        setTextColour(label, label.window()->palette().color(QPalette::WindowText));
    }
}

void markStepLabel(const ComponentIndex& labels, int step) {
    if (step >= 0 && step < int(std::size(kStepLabels)))
        setTextColour(stepLabel(labels, kStepLabels[step]), QColor(255, 0, 0));
}

}  // namespace app
