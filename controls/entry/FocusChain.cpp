#include "controls/entry/FocusChain.h"

#include <QSet>
#include <typeinfo>

#include "controls/base/FocusMoves.h"
#include "controls/entry/combo/KeyComboBox.h"
#include "controls/entry/numeric/NumericEdit.h"

namespace controls {

namespace {

// The links of a control the walk goes on through: the exact classes only, because the bound
// look-alikes derive from the same code but end the walk.
const ChainLinks* continuingLinks(const QWidget& control) {
    const std::type_info& kind = typeid(control);
    if (kind == typeid(TNumericEdit))
        return &static_cast<const TNumericEdit&>(control);
    if (kind == typeid(TKeyComboBox))
        return &static_cast<const TKeyComboBox&>(control);
    return nullptr;
}

QWidget* walk(const QWidget& self, const ChainLinks& links, bool forward) {
    // A ring of fields that cannot take the focus would otherwise go round for ever.
    QSet<const QWidget*> visited{&self};
    const ChainLinks* current = &links;
    for (;;) {
        QWidget* link = forward ? current->NextControl() : current->PrevControl();
        if (!link)
            return nullptr;
        if (CanFocus(link))
            return link;
        current = continuingLinks(*link);
        if (!current || visited.contains(link))
            return nullptr;
        visited.insert(link);
    }
}

}  // namespace

QWidget* FindNextInChain(const QWidget& self, const ChainLinks& links) {
    return walk(self, links, true);
}

QWidget* FindPrevInChain(const QWidget& self, const ChainLinks& links) {
    return walk(self, links, false);
}

void FocusNextLink(const ChainLinks& links) {
    if (QWidget* next = links.NextControl(); CanFocus(next))
        next->setFocus(Qt::TabFocusReason);
    else
        MoveFocusInTabOrder(true);
}

void FocusPrevLink(const ChainLinks& links) {
    if (QWidget* prev = links.PrevControl(); CanFocus(prev))
        prev->setFocus(Qt::BacktabFocusReason);
    else
        MoveFocusInTabOrder(false);
}

}  // namespace controls
