#pragma once

#include <QString>

class QAction;
class QMenu;

namespace app {

// A menu item of its own name that runs `source` and follows its caption, enabled state, short-cut
// and mark; its visibility stays its own, as a menu item bound to an action behaves.
QAction& addActionItem(QMenu& menu, const QString& name, QAction& source);

}  // namespace app
