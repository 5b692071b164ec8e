#pragma once

#include <QChar>
#include <QLineEdit>
#include <QString>

#include "controls/entry/numeric/NumericRules.h"
#include "platform/text/FormatSettings.h"

namespace controls {

// The character a numeric field lets in where it is typed: over the selection, or at the cursor
// when nothing is selected. `rules` chooses the field's conventions (numeric_rules::Settings or
// numeric_rules::labeled::Limits), whose filter is found beside them.
template <class Rules>
QChar filterTypedIntoField(const QLineEdit& field, QChar typed, const Rules& rules) {
    const QString current = field.text();
    const int start = field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
    const numeric_rules::Typing typing{current, start, int(field.selectedText().size())};
    return filterTypedCharacter(typed, typing, rules, platform::FormatSettings::current());
}

}  // namespace controls
