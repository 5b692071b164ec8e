/*
 * Lets one action serve several menus while each menu item keeps its own name. The names are
 * collected in a property of the action, which the lookup reads back.
 */
#include "app/main/MenuItems.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace app {

namespace {

constexpr char kItemNames[] = "menuItemNames";

}  // namespace

void addActionItem(QMenu& menu, const QString& name, QAction& action) {
    menu.addAction(&action);
    action.setProperty(kItemNames, action.property(kItemNames).toStringList() << name);
}

QAction* actionNamed(const QObject& owner, const QString& name) {
    // An action's own object name wins over an item name.
    if (auto* action = owner.findChild<QAction*>(name))
        return action;
    const QList<QAction*> actions = owner.findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->property(kItemNames).toStringList().contains(name))
            return action;
    }
    return nullptr;
}

}  // namespace app
