// The step labels follow the module's step several times a second: only a label whose colour
// really changes may get a new palette, as each new palette lays the label out and paints it.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <map>

#include "app/learning/StepLabels.h"
#include "app/main/ComponentIndex.h"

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
    const app::ComponentIndex labels(window);
    app::markStepLabel(labels, 1);
    EXPECT_EQ(changes.counts, (std::map<QString, int>{{QStringLiteral("Label9Gradi"), 1}}));

    changes.counts.clear();
    app::markStepLabel(labels, 1);
    EXPECT_TRUE(changes.counts.empty());

    app::showStepLabelsPlain(labels);
    app::showStepLabelsPlain(labels);
    EXPECT_EQ(changes.counts, (std::map<QString, int>{{QStringLiteral("Label9Gradi"), 1}}));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label9Gradi"))
                  ->palette()
                  .color(QPalette::WindowText),
              window.palette().color(QPalette::WindowText));
}

}  // namespace

// The index remembers what it found, so it must not hand out a child that has gone or taken
// another name, and it must keep findChild's answer for each type asked.
TEST(ComponentIndex, AnswersAsFindChildWhileChildrenComeGoAndAreRenamed) {
    QWidget window;
    auto* plain = new QWidget(&window);
    plain->setObjectName(QStringLiteral("Label6Gradi"));
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("Label6Gradi"));
    const app::ComponentIndex index(window);
    const QString name = QStringLiteral("Label6Gradi");

    EXPECT_EQ(index.find<QWidget>(name), plain);
    EXPECT_EQ(index.find<QLabel>(name), label);

    plain->setObjectName(QStringLiteral("Other"));
    EXPECT_EQ(index.find<QWidget>(name), label);
    EXPECT_EQ(index.find<QWidget>(QStringLiteral("Other")), plain);

    delete label;
    EXPECT_EQ(index.find<QLabel>(name), nullptr);
    EXPECT_EQ(index.find<QWidget>(name), nullptr);

    auto* later = new QLabel(&window);
    later->setObjectName(name);
    EXPECT_EQ(index.find<QLabel>(name), later);
}
