/*
 * Plays the learning of the demo wheel without waiting for real time: the request goes into the
 * serial module, hand-made polls step it until the window's TimerAcq runs, and one direct call of
 * that timer's handler comes before the check for a drawn series.
 */
#include "bench/LearnedDemoWheel.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>
#include <chrono>

#include "app/main/FormMain.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"
#include "scope/chart/ChartSeries.h"
#include "scope/traces/TZulLineSeries.h"
#include "tests/support/FakeClock.h"

namespace bench {

bool learnDemoWheel(app::TFormMain& window, TSerialDataModule& serial,
                    testing_support::FakeClock& clock) {
    window.component<QTabWidget>(QStringLiteral("PageControlZul313N"))
        ->setCurrentWidget(window.component(QStringLiteral("TabOscilloscopio")));
    QCoreApplication::processEvents();
    serial.ValueAs<TZulNumber>(u"ImpostaApprendimento")->SetInt(0x80);
    serial.LearningActive = true;
    // Gives up after 100 polls of 100 ms, 10 s of fake time.
    for (int tick = 0; tick < 100 && !window.TimerAcq().isActive(); ++tick) {
        clock.advance(std::chrono::milliseconds(100));
        serial.TimerRefreshTimer();
        // Stopped so that the event processing below adds no poll of its own.
        serial.TimerRefresh().stop();
        QCoreApplication::processEvents();
    }
    if (!window.TimerAcq().isActive())
        return false;
    window.TimerAcqTimer();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return window.LineSeriesList.front()->Series.Count() > 0;
}

}  // namespace bench
