// The step labels follow the module's step several times a second: only a label whose colour
// really changes may get a new palette, as each new palette lays the label out and paints it.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <map>

#include "app/StepLabels.h"

namespace {

class PaletteChanges : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            ++counts[watched->objectName()];
        return false;
    }
    std::map<QString, int> counts;
};

TEST(StepLabels, OnlyALabelWhoseColourChangesGetsANewPalette) {
    QWidget window;
    PaletteChanges changes;
    for (const char* name : {"Label6Gradi", "Label9Gradi", "Label12Gradi", "Label15Gradi"}) {
        auto* label = new QLabel(QString::fromLatin1(name), &window);
        label->setObjectName(QString::fromLatin1(name));
        label->installEventFilter(&changes);
    }
    app::markStepLabel(window, 1);
    EXPECT_EQ(changes.counts, (std::map<QString, int>{{QStringLiteral("Label9Gradi"), 1}}));

    changes.counts.clear();
    app::markStepLabel(window, 1);
    EXPECT_TRUE(changes.counts.empty());

    app::showStepLabelsPlain(window);
    app::showStepLabelsPlain(window);
    EXPECT_EQ(changes.counts, (std::map<QString, int>{{QStringLiteral("Label9Gradi"), 1}}));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label9Gradi"))
                  ->palette()
                  .color(QPalette::WindowText),
              window.palette().color(QPalette::WindowText));
}

}  // namespace
