/*
 * Builds the pages' controls with one fixed group of settings per class, so a page passes only
 * what differs. A builder creates its widget as a child of `parent` through place(), sets its
 * behaviour and caption label, and lets setUpMover prepare its resizer; placeBitBox goes through
 * placeCheckBox and then changes the condition. The picture button gets no mover. The returned
 * references stay owned by the parent widget.
 */
#include "app/pages/PageControls.h"

#include "app/pages/PageWidgets.h"
#include "controls/base/AutoSizeLabel.h"
#include "controls/base/ChildLabel.h"
#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/bound/ZulLabel.h"
#include "controls/entry/values/ValueEditEx.h"
#include "controls/grid/ZulGrid.h"
#include "controls/painted/ProgramPictures.h"
#include "controls/painted/buttons/ButtonImage.h"

namespace app::pages {

namespace {

constexpr int kCaptionSpacing = 6;
constexpr int kLiveCaptionSpacing = 10;
constexpr int kRowHeight = 24;
constexpr controls::TResizingMode kMoveAlong = controls::raHorizontal | controls::raMove;

void captionAbove(controls::TChildLabel& label) {
    label.SetLabelPosition(controls::lpAbove);
    label.SetLabelSpacing(kCaptionSpacing);
}

}  // namespace

// Distance, grid and double-click setting are the same for every caller; only the allowed
// directions differ. The grid passes vertical and corner resizing on top of the kMoveAlong
// directions.
void setUpMover(controls::TResizer& mover, controls::TResizingMode mode) {
    mover.SetResizingDistance(8);
    mover.SetGridSpacing(10);
    mover.SetFixDblClick(true);
    mover.SetResizingMode(mode);
}

controls::TValueEditEx& placeValueEdit(QWidget& parent, const QString& name, const QRect& bounds,
                                       const QString& unit) {
    auto& edit = place<controls::TValueEditEx>(parent, name, bounds);
    edit.SetAutoSize(false);
    // Repeats the geometry place() has already set: that first call ran before automatic sizing
    // was switched off, so the bounds are set again to make them final.
    edit.setGeometry(bounds);
    edit.SetArrowMoveFocus(false);
    captionAbove(*edit.EditLabel());
    setUpMover(*edit.Resizer(), kMoveAlong);
    if (!unit.isEmpty()) {
        edit.SetUseUnitLabel(true);
        controls::AutoSizeLabel& unitLabel = *edit.UnitLabel();
        unitLabel.SetCaption(unit);
        // White suits a skin's shape; these fields stand on the page itself.
        QPalette colours = unitLabel.palette();
        // The colour is read from the parent once, while building, and only the text role changes;
        // the rest of the label's palette stays.
        colours.setColor(QPalette::WindowText, parent.palette().color(QPalette::WindowText));
        unitLabel.setPalette(colours);
    }
    return edit;
}

controls::TZulCheckBox& placeCheckBox(QWidget& parent, const QString& name, const QRect& bounds,
                                      double checkedValue) {
    auto& box = place<controls::TZulCheckBox>(parent, name, bounds);
    // The tick tests for any number but 0, not for `checkedValue`: with a checked value of 1, a
    // number of 4 still shows ticked, and the next untick writes 0.
    box.SetCheckCondition(controls::ccNotEqualTo);
    box.SetConditionValue(0);
    box.SetCheckedValue(checkedValue);
    box.SetUncheckedValue(0);
    setUpMover(*box.Resizer(), kMoveAlong);
    return box;
}

controls::TZulCheckBox& placeBitBox(QWidget& parent, const QString& name, const QRect& bounds,
                                    int mask) {
    auto& box = placeCheckBox(parent, name, bounds, mask);
    // Replaces the "not 0" test of placeCheckBox, which would tick the box for other bits too.
    // With mask 4, the number 3 leaves it unticked and 6 ticks it. The mask has already gone in as
    // the checked value, so test and write concern the same bit.
    box.SetCheckCondition(controls::ccMaskedBit);
    box.SetConditionValue(mask);
    return box;
}

controls::TZulLabel& placeLiveLabel(QWidget& parent, const QString& name, const QRect& bounds,
                                    const QString& format, const QString& unit) {
    auto& label = place<controls::TZulLabel>(parent, name, bounds);
    label.SetLabelStyle(controls::lsLabeledValue);
    label.SetAutoSize(false);
    label.SetAlignment(controls::taRightJustify);
    // Set again once automatic sizing is off, because right alignment needs the fixed width of
    // `bounds`: the value's right edge then stays put as its digits change.
    label.setGeometry(bounds);
    label.SetDataFormat(format);
    if (!unit.isEmpty()) {
        label.SetUnitLabel(unit);
        label.SetUseUnitLabel(true);
    }
    // Until the first decode the label says there is no value yet.
    label.SetCaption(label.FixedText());
    controls::TChildLabel& caption = *label.ChildLabel();
    caption.SetLabelPosition(controls::lpLeft);
    caption.SetLabelSpacing(kLiveCaptionSpacing);
    // Right-justified, the caption ends at the spacing before the value, however long it is.
    caption.SetLabelAlignment(controls::taRightJustify);
    setUpMover(*label.Resizer(), kMoveAlong);
    return label;
}

controls::TZulComboBox& placeComboBox(QWidget& parent, const QString& name, const QRect& bounds) {
    auto& combo = place<controls::TZulComboBox>(parent, name, bounds);
    combo.setEditable(false);
    combo.SetArrowMoveFocus(false);
    combo.SetShapePenWidth(2);
    captionAbove(*combo.ComboLabel());
    setUpMover(*combo.Resizer(), kMoveAlong);
    return combo;
}

controls::TZulGrid& placeGrid(QWidget& parent, const QString& name, const QRect& bounds) {
    auto& grid = place<controls::TZulGrid>(parent, name, bounds);
    grid.SetGridStyle(controls::gsNone);
    grid.SetDefaultRowHeight(kRowHeight);
    grid.SetAutoSize(true);
    setUpMover(grid.Resizer(), controls::raVertical | controls::raHorizontal | controls::raCorner |
                                   controls::raMove);
    return grid;
}

// Returns nothing, unlike the other builders; the object name is what identifies the button among
// the parent's children afterwards.
void placePictureButton(QWidget& parent, const char* name, const QRect& bounds,
                        const QString& caption) {
    auto& button = place<controls::TButtonImage>(parent, QString::fromLatin1(name), bounds);
    controls::setButtonFaces(button, QStringLiteral("button-91x51"));
    button.SetCaption(caption);
    button.SetCaptionCenter(true);
    button.SetCaptionTop(16);
}

}  // namespace app::pages
