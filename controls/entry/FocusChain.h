#pragma once

#include <QPointer>
#include <QWidget>

namespace controls {

// The explicit links Enter, Up and Down follow from an entry field. A destroyed target reads as
// none.
class ChainLinks {
public:
    QWidget* NextControl() const { return next_; }
    void SetNextControl(QWidget* control) { next_ = control; }
    QWidget* PrevControl() const { return prev_; }
    void SetPrevControl(QWidget* control) { prev_ = control; }

private:
    QPointer<QWidget> next_;
    QPointer<QWidget> prev_;
};

// The field the focus moves to from `self` along its links, or none. A link that cannot take
// the focus is walked past only when it is a numeric edit or a key combo box itself (not a
// control that merely shares their code); any other ends the walk, and so does a link that
// comes round again. There is no fall-back to the tab order.
QWidget* FindNextInChain(const QWidget& self, const ChainLinks& links);
QWidget* FindPrevInChain(const QWidget& self, const ChainLinks& links);

// The focus to the link itself when it can take it, else to the next (previous) control in tab
// order; no chain walk.
void FocusNextLink(const ChainLinks& links);
void FocusPrevLink(const ChainLinks& links);

}  // namespace controls
