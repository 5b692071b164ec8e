#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "device/link/TDataRefresher.h"
#include "platform/system/DataClient.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ManualTimer.h"
#include "tests/support/NumberOnModule.h"

// A subscriber that is neither a device value nor anything the refresher knows: a data
// client that keeps a copy of every buffer delivered to it.
class DeliveryTarget : public QObject, public platform::DataClient {
public:
    void dataMessage(int, quintptr, qint64) override {}
    void dataAvailable(std::span<const std::uint8_t> buffer) override {
        deliveries.emplace_back(buffer.begin(), buffer.end());
        if (onDelivery)
            onDelivery();
    }

    std::vector<std::vector<std::uint8_t>> deliveries;
    std::function<void()> onDelivery;
};

// A refresher on the connected simulated module, with a clock and a wake-up timer that move
// only when the test moves them. The refresher starts enabled.
class RefresherOnModule : public NumberOnModule {
protected:
    explicit RefresherOnModule(int protocolVersion = 1);

    void SetUp() override;

    // Advances the clock, then fires the wake-up timer.
    void passAfter(std::chrono::milliseconds elapsed);
    // The module reads of the log, in order.
    std::vector<protozul::Call> reads();

    testing_support::FakeClock clock;
    ManualTimer* timer = nullptr;
    std::unique_ptr<TDataRefresher> refresher;
};
