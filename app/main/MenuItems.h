#pragma once

#include <QString>

class QAction;
class QMenu;
class QObject;

namespace app {

// Places the command `action` in `menu` as the item called `name`. The item is the action itself,
// as in Qt's own way, so that a key sequence belongs to one action wherever the command is
// offered; the item's name stays findable through actionNamed().
void addActionItem(QMenu& menu, const QString& name, QAction& action);

// The action of `owner` whose name, or the name of one of its menu items, is `name`; null when
// there is none.
QAction* actionNamed(const QObject& owner, const QString& name);

}  // namespace app
