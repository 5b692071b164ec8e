#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <vector>

class TZulSerialData;

// The components of a data module in the order of its form. Every loop over a module (read all,
// save, load, broadcast) walks this list and counts its progress over all of it, so components
// that live elsewhere keep their place as named entries without an object.
class ModuleComponents {
public:
    struct Component {
        QString name;
        // Not owned; null for an entry that only holds its place.
        QObject* object = nullptr;
    };

    void add(const QString& name, QObject* object = nullptr);

    int count() const { return int(components_.size()); }
    const Component& at(int index) const { return components_[std::size_t(index)]; }
    auto begin() const { return components_.begin(); }
    auto end() const { return components_.end(); }

    // The object of the component named `name`, matched without regard to case; null when
    // there is none or it has no object.
    QObject* find(QStringView name) const;
    // The device value named `name`; null when there is none.
    TZulSerialData* value(QStringView name) const;
    // The device value at `index`; null for any other component.
    TZulSerialData* valueAt(int index) const;

private:
    std::vector<Component> components_;
};
