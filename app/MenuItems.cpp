/*
 * Creates a menu item that mirrors another action: a lambda copies the source's state at once and
 * after each change, and triggering the item triggers the source.
 */
#include "app/MenuItems.h"

#include <QAction>
#include <QMenu>

namespace app {

QAction& addActionItem(QMenu& menu, const QString& name, QAction& source) {
    auto* item = menu.addAction(source.text());
    item->setObjectName(name);
    const auto follow = [item, &source] {
        item->setText(source.text());
        item->setEnabled(source.isEnabled());
        item->setCheckable(source.isCheckable());
        item->setChecked(source.isChecked());
        item->setShortcut(source.shortcut());
        // The window owns the short-cut; the item only shows it.
        item->setShortcutContext(Qt::WidgetShortcut);
    };
    follow();
    // With the item as context object, the connection ends when either action is destroyed, so the
    // captured references are not used afterwards.
    QObject::connect(&source, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, &source, [&source] { source.trigger(); });
    return *item;
}

}  // namespace app
