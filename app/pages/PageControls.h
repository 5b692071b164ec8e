#pragma once

#include <QRect>
#include <QString>

#include "controls/base/Resizer.h"

class QWidget;

namespace controls {
class TValueEditEx;
class TZulCheckBox;
class TZulComboBox;
class TZulLabel;
class TZulGrid;
}  // namespace controls

// The bound controls of the model pages, each with the settings its class has on every page.
// Captions come from the page rows; the builders give only names and places.
namespace app::pages {

// The field at `bounds` (24 pixels high), its caption label above it, a unit label right of it
// when `unit` is not empty.
controls::TValueEditEx& placeValueEdit(QWidget& parent, const QString& name, const QRect& bounds,
                                       const QString& unit = QString());
// A plain box, ticked while its number is not 0; a click writes `checkedValue` or 0 (a mask
// merges into the number).
controls::TZulCheckBox& placeCheckBox(QWidget& parent, const QString& name, const QRect& bounds,
                                      double checkedValue);
// A box for one bit of its number: ticked while the bit `mask` is set; a click writes that bit
// and keeps the others.
controls::TZulCheckBox& placeBitBox(QWidget& parent, const QString& name, const QRect& bounds,
                                    int mask);
// A live value laid out by `format`, right-aligned in the fixed width of `bounds`, with its
// caption label left of it and a unit after the value when `unit` is not empty.
controls::TZulLabel& placeLiveLabel(QWidget& parent, const QString& name, const QRect& bounds,
                                    const QString& format, const QString& unit = QString());
controls::TZulComboBox& placeComboBox(QWidget& parent, const QString& name, const QRect& bounds);

// A grid whose cells share its client area, 24-pixel rows by default, resized and moved by the
// mover in every direction.
controls::TZulGrid& placeGrid(QWidget& parent, const QString& name, const QRect& bounds);

// A picture button with the program's button faces and a centred caption.
void placePictureButton(QWidget& parent, const char* name, const QRect& bounds,
                        const QString& caption);

// The run-time mover's settings: the whole grid snaps, never unlocked.
void setUpMover(controls::TResizer& mover, controls::TResizingMode mode);

}  // namespace app::pages
