#pragma once

#include <QApplication>
#include <exception>

namespace platform::gui {

// The program's application object. An exception that reaches the event loop is shown to the
// user (stop icon, the application's name as caption) and the loop goes on. A window's enabled
// action short-cuts win over the focused control (WindowShortcutPrecedence).
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text of `error` as the program shows every unhandled error.
    static void showException(const std::exception& error);
    static void showException(const QString& text);
};

}  // namespace platform::gui
