#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include "controls/painted/panels/ZulGroupBox.h"
#include "controls/painted/panels/ZulScrollBox.h"
#include "tests/controls/PaintingFixtures.h"

namespace {

using controls::TZulGroupBox;
using controls::TZulScrollBox;
using painting_fixtures::Host;
using painting_fixtures::sameColour;

const QColor kBoxColour(240, 220, 120);
const QColor kChildColour(10, 10, 10);

void colourBox(QWidget& box) {
    QPalette colours = box.palette();
    colours.setColor(QPalette::Window, kBoxColour);
    box.setPalette(colours);
}

QLabel* blackChild(QWidget* parent, QRect geometry) {
    auto* child = new QLabel(parent);
    child->setGeometry(geometry);
    child->setAutoFillBackground(true);
    QPalette colours = child->palette();
    colours.setColor(QPalette::Window, kChildColour);
    child->setPalette(colours);
    return child;
}

TEST(ZulScrollBox, StepsTenPixelsForALineAndForAPageOnBothBars) {
    Host host;
    auto* box = new TZulScrollBox(&host);
    box->setGeometry(10, 10, 150, 150);
    auto* content = new QWidget;
    content->resize(1000, 1000);
    box->setWidget(content);
    host.show();
    for (QScrollBar* bar : {box->verticalScrollBar(), box->horizontalScrollBar()}) {
        const int page = bar->pageStep();
        ASSERT_GT(page, 10);
        struct Step {
            QAbstractSlider::SliderAction action;
            int value;
        };
        const Step steps[] = {
            {QAbstractSlider::SliderSingleStepAdd, 10}, {QAbstractSlider::SliderPageStepAdd, 20},
            {QAbstractSlider::SliderPageStepAdd, 30},   {QAbstractSlider::SliderPageStepSub, 20},
            {QAbstractSlider::SliderSingleStepSub, 10},
        };
        for (const Step& step : steps) {
            bar->triggerAction(step.action);
            EXPECT_EQ(bar->value(), step.value) << int(bar->orientation()) << " " << step.action;
        }
        EXPECT_EQ(bar->pageStep(), page) << "the handle keeps its size";
    }
}

TEST(ZulScrollBox, FillsWithItsColourUnlessTransparent) {
    Host host;
    auto* box = new TZulScrollBox(&host);
    box->setGeometry(10, 10, 150, 150);
    box->setFrameShape(QFrame::NoFrame);
    colourBox(*box);
    auto* content = new QWidget;
    content->resize(140, 140);
    blackChild(content, QRect(10, 10, 40, 40));
    box->setWidget(content);
    host.show();
    for (const bool transparent : {false, true, false}) {
        box->SetTransparent(transparent);
        const QImage image = host.grabUnder(*box);
        EXPECT_TRUE(sameColour(image.pixel(20, 20), kChildColour)) << transparent;
        EXPECT_TRUE(sameColour(image.pixel(100, 100), transparent ? Host::kColour : kBoxColour))
            << transparent;
    }
}

TEST(ZulGroupBox, FillsUnderItsFrameUnlessTransparent) {
    Host host;
    auto* box = new TZulGroupBox(&host);
    box->setTitle(QStringLiteral("Group"));
    box->setGeometry(10, 10, 150, 100);
    colourBox(*box);
    host.show();
    for (const bool transparent : {false, true}) {
        box->SetTransparent(transparent);
        const QImage image = host.grabUnder(*box);
        // The style shades the frame's inside slightly.
        EXPECT_TRUE(sameColour(image.pixel(75, 60), transparent ? Host::kColour : kBoxColour, 5))
            << transparent;
    }
}

}  // namespace
