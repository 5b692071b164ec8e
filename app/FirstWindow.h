#pragma once

#include <QMainWindow>

namespace app {

// The program's window until the main window with its pages takes its place.
class FirstWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 700;

    explicit FirstWindow(QWidget* parent = nullptr);
};

}  // namespace app
