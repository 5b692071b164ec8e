#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace controls {

class KeySteps;

// The mouse step the filtering numeric fields share for the clipboard, beside their key step
// (ClipboardKeys.h): text that arrives by the mouse goes through the same key filter as typed
// text, or not at all. A middle-click pastes the platform's selection as though it were typed;
// nothing is dropped in, and no input method composes around the filter. The field creates it
// on itself and owns it.
class ClipboardMouse final : public QObject {
public:
    // `steps` is the field's own key steps; both outlive this object, which the field owns.
    ClipboardMouse(QLineEdit& field, KeySteps& steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& field_;
    KeySteps& steps_;
};

// Types `text` into `field` where the cursor or selection is, one character after another, each
// through `steps`.KeyPress as a typed one would go: what the filter drops never arrives, and what
// it replaces arrives replaced. Control characters (line breaks, tabs) are dropped first, so
// that a pasted Enter settles nothing.
void typeThroughKeyFilter(QLineEdit& field, KeySteps& steps, const QString& text);

}  // namespace controls
