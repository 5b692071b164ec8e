/*
 * Stands in for the live-value window with plain public fields: tests preset what the getters
 * answer and read back what the calls stored.
 */
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

#include "app/live/LiveValueWindowFrame.h"

// A live-value window that only records what the main window does with it.
class LiveValueWindowDouble final : public LiveValueWindowFrame {
public:
    int Left() const override { return left; }
    int Top() const override { return top; }
    bool Visible() const override { return visible; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    // Leaves left and top unchanged, so Left() and Top() still answer 11 and 22 after a placement.
    void PlaceOnScreen(int newLeft, int newTop) override { placed.emplace_back(newLeft, newTop); }
    void SetVerticalLayout(bool vertical) override { verticalLayouts.push_back(vertical); }

    int left = 11;
    int top = 22;
    bool visible = false;
    std::vector<QPoint> placed;
    std::vector<bool> verticalLayouts;
};
