#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace app {

// Finds a window's children by their component name. Some are looked up on every status poll,
// and walking a window's thousands of children each time costs more than the poll itself: a
// child once found is remembered while it lives and keeps its name.
class ComponentIndex {
public:
    explicit ComponentIndex(const QObject& root) : root_(root) {}

    // The first child named `name` that is a T, as QObject::findChild gives it; null for none.
    template <class T>
    T* find(const QString& name) const {
        QPointer<QObject>& known = found_[&T::staticMetaObject][name];
        if (!known || known->objectName() != name)
            known = root_.findChild<T*>(name);
        return static_cast<T*>(known.data());
    }

private:
    const QObject& root_;
    mutable QHash<const QMetaObject*, QHash<QString, QPointer<QObject>>> found_;
};

}  // namespace app
