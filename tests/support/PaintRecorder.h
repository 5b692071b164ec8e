#pragma once

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

// Records, while it lives, every paint event that a widget of one window receives: how many, and
// the area they covered in the window's coordinates.
class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(QWidget& window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == &window_) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region().translated(
                widget->mapTo(&window_, QPoint(0, 0)));
        }
        return false;
    }

    void clear() {
        paints = 0;
        painted = QRegion();
    }

    int paints = 0;
    QRegion painted;

private:
    QWidget& window_;
};

// Lets everything posted arrive, the paints that it asked for included.
inline void deliverWithPaints() {
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}
