#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

namespace app {

// Qt's own texts (standard buttons, file and print dialogs) in the program's language, from the
// catalogues Qt keeps beside itself. Installed in the application while it lives.
class ToolkitTranslation {
public:
    explicit ToolkitTranslation(QString folder = defaultFolder());
    ~ToolkitTranslation();
    ToolkitTranslation(const ToolkitTranslation&) = delete;
    ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;

    // Takes the catalogue of `locale` (such as "it") in place of the present one. An empty
    // locale, or one whose catalogue is not installed, leaves Qt's English: the program runs the
    // same without the catalogues, so nothing is reported.
    void use(const QString& locale);
    // The locale whose catalogue is installed; empty for Qt's English.
    const QString& locale() const { return locale_; }

    static QString defaultFolder();

private:
    void release();

    QString folder_;
    QString locale_;
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace app
