#include "app/captions/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace app {

ToolkitTranslation::ToolkitTranslation(QString folder) : folder_(std::move(folder)) {}

ToolkitTranslation::~ToolkitTranslation() {
    release();
}

QString ToolkitTranslation::defaultFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void ToolkitTranslation::use(const QString& locale) {
    // Every (un)installation sends a language change to every widget: only a new locale does.
    if (locale == locale_)
        return;
    release();
    if (locale.isEmpty())
        return;
    // The exact file: QTranslator's own search would fall back to other names.
    const QString file = QDir(folder_).filePath(QStringLiteral("qtbase_%1.qm").arg(locale));
    if (!QFileInfo(file).isFile())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
        return;
    translator_ = std::move(translator);
    locale_ = locale;
}

void ToolkitTranslation::release() {
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    locale_.clear();
}

}  // namespace app
