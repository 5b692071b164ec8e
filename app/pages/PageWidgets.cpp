/*
 * Creates pages and nested tab controls whose object names serve as keys: addSubPages makes a tab
 * control, and addSubPage finds it again by name.
 */
#include "app/pages/PageWidgets.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace app::pages {

QWidget& addPage(QTabWidget& pages, const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    pages.addTab(page, name);
    return *page;
}

QWidget& addSubPages(QWidget& page, const QString& name, const QString& firstName,
                     const QString& caption) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* subPages = new QTabWidget(&page);
    subPages->setObjectName(name);
    layout->addWidget(subPages);
    return addSubPage(page, name, firstName, caption);
}

QWidget& addSubPage(QWidget& page, const QString& subPagesName, const QString& name,
                    const QString& caption) {
    auto* subPage = new QWidget;
    subPage->setObjectName(name);
    // `subPagesName` must name a tab control that addSubPages has already put under `page`;
    // findChild gives null for an unknown name.
    page.findChild<QTabWidget*>(subPagesName)->addTab(subPage, caption);
    return *subPage;
}

}  // namespace app::pages
