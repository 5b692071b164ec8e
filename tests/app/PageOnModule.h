/*
 * Brings a window to the state a page test starts from: the simulated module is adjusted, the
 * window connects to it, the wanted page comes to the front and the call log is emptied. Whatever
 * the log holds afterwards was therefore caused by the test itself. Tests then fetch widgets by
 * object name through control() and reach the module, the serial data and the log through the
 * window harness.
 */
#pragma once

#include <QApplication>
#include <QTabWidget>

#include "tests/app/WindowOnModule.h"

// The window shown, connected to its simulated module and showing one page, and one of its
// sub-pages when `subPages` is given; the call log starts empty.
class PageOnModule {
public:
    PageOnModule(
        protozul::Profile profile, const char* page, const char* subPages, const char* subPage,
        const std::function<void(protozul::SimulatedModule&)>& setUp =
            [](protozul::SimulatedModule&) {},
        std::optional<platform::LanguageFile> languages = std::nullopt)
        : on(std::move(profile), std::move(languages)) {
        // Runs before the connection, so what it changes in the module is already there when the
        // window connects.
        setUp(on.module());
        app::TFormMain& window = on.window();
        window.show();
        window.activateWindow();
        window.ActionConnectExecute(window.action(QStringLiteral("ActionConnect")));
        WindowOnModule::deliver();
        EXPECT_TRUE(on.serial().Identity.DeviceOnline);
        window.PageControlModel().setCurrentWidget(window.component(QString::fromLatin1(page)));
        if (subPages)
            window.component<QTabWidget>(QString::fromLatin1(subPages))
                ->setCurrentWidget(window.component(QString::fromLatin1(subPage)));
        QApplication::processEvents();
        // Drops the calls made by connecting and by showing the page.
        on.log().clear();
    }

    template <class T = QWidget>
    T& control(const char* name) {
        T* found = on.window().component<T>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    WindowOnModule on;
};
