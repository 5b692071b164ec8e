/*
 * Implements the single-shot timer on a QTimer, whose timeout calls the handler set last; without
 * a handler the shot passes silently.
 */
#include "device/link/SingleShotTimer.h"

#include <QTimer>

namespace device {

namespace {

class QtSingleShotTimer final : public SingleShotTimer {
public:
    QtSingleShotTimer() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        // The captured this stays valid: timer_ is a member, and its connection ends with it.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (handler_)
                handler_();
        });
    }

    void setTimeout(Timeout handler) override { handler_ = std::move(handler); }
    void start(std::chrono::milliseconds interval) override { timer_.start(interval); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    Timeout handler_;
};

}  // namespace

std::unique_ptr<SingleShotTimer> SingleShotTimer::qt() {
    return std::make_unique<QtSingleShotTimer>();
}

}  // namespace device
