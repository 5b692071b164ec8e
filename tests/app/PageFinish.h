#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/text/LanguageFile.h"

class QWidget;

namespace app {
class TFormMain;
}

// What the page tests share to judge how a page looks: its finish, the shipped languages, and a
// picture of it for a person to look at.
namespace page_finish {

// What spoils the look of `page` as it shows now, one line each: a visible control, satellites
// included, reaching outside its parent; two visible siblings overlapping, but for a number on
// a gauge, whose text must then cover nothing of the dial but its face and whose box no needle
// position reaches; a caption wider than its control; a grid header wider than its cell. Empty
// when the page is finished.
QStringList finishFaults(const QWidget& page);

// The language catalogue the program ships in its data folder.
platform::LanguageFile shippedLanguages();

// Switches the window to `language`, as a click on its language button does.
void chooseLanguage(app::TFormMain& window, int language);

// Saves what `window` shows as "<name>.png" in the tests' picture folder (kept out of the
// sources: nothing compares it) and returns the file's path, empty when it cannot be written.
QString saveScreenshot(QWidget& window, const QString& name);

// The window's font for the life of the object: DejaVu Sans, the face the pages are laid out
// for, at the application's size.
class PageFont {
public:
    PageFont();
    ~PageFont();
    PageFont(const PageFont&) = delete;
    PageFont& operator=(const PageFont&) = delete;

private:
    QFont previous_;
};

}  // namespace page_finish
