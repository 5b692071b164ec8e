#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QTabWidget;

namespace app::pages {

// A new page of `pages`, named and captioned `name`.
QWidget& addPage(QTabWidget& pages, const QString& name);

// A page control filling `page`, named `name`, with its first sub-page `firstName` captioned
// `caption`; returns that sub-page.
QWidget& addSubPages(QWidget& page, const QString& name, const QString& firstName,
                     const QString& caption);

// A sub-page of `subPages`.
QWidget& addSubPage(QWidget& page, const QString& subPagesName, const QString& name,
                    const QString& caption);

// A child of `parent` of type T, named `name`, at `bounds`.
template <class T, class... Args>
T& place(QWidget& parent, const QString& name, const QRect& bounds, Args&&... args) {
    auto* widget = new T(std::forward<Args>(args)..., &parent);
    widget->setObjectName(name);
    widget->setGeometry(bounds);
    return *widget;
}

}  // namespace app::pages
