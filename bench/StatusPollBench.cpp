// One tick of the status poll on a type-60 module with the link open, as the program runs it:
// the simulated module loaded from its plugin file, the lock taken, the 16 fields decoded with
// two clients each, the live-value window and the status callback written, the acquisition
// step, and the posted events delivered to one window. The poll must stay a small part of its
// 100 ms period; "of_period" is the tick time over that period (the goal is below 0.01).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "device/files/configuration/ZipArchiverService.h"
#include "device/modules/TextSource.h"
#include "device/modules/serial/AcquisitionHook.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"
#include "platform/system/DataClient.h"
#include "platform/system/WindowMessages.h"
#include "tests/support/LiveValueWindowRecorder.h"

namespace {

constexpr double kPeriodSeconds = 0.1;

class Texts final : public TextSource {
public:
    QString GetString(qint32 number, qint32) override { return QString::number(number); }
    QString DllName() const override { return QString(); }
};

struct Client final : platform::DataClient {
    void dataMessage(int, quintptr, qint64) override { ++notices; }
    int notices = 0;
};

struct Window final : QObject {
    Window() { platform::registerReceiverWindow(this); }
    ~Window() override { platform::unregisterReceiverWindow(this); }
    bool event(QEvent* e) override {
        if (e->type() != platform::WindowMessage::eventType(platform::WM_DEVICE_EVENT))
            return QObject::event(e);
        ++events;
        return true;
    }
    int events = 0;
};

struct Recorder final : device::AcquisitionHook {
    void StatusPolled() override { ++steps; }
    int steps = 0;
};

void BM_StatusPollTick(benchmark::State& state) {
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir data;
    if (!QFile::copy(QStringLiteral(VELMOR_PROTOZUL_PLUGIN),
                     QDir(data.path()).filePath(QStringLiteral("ProtoZul.so")))) {
        state.SkipWithError("the protocol plugin cannot be copied");
        return;
    }
    Texts texts;
    TSerialDataModule::Setup setup;
    setup.dataFolder = data.path() + QLatin1Char('/');
    setup.acquisitionsFolder = data.path();
    setup.programFilePath = QDir(data.path()).filePath(QStringLiteral("velmor"));
    setup.getPersFromGuid = [](const char*, const char*) { return 0; };
    setup.translator = &texts;
    TSerialDataModule module(std::move(setup));

    Window window;
    testing_support::LiveValueWindowRecorder live;
    module.setLiveValueWindow(&live);
    int statusBytes = 0;
    module.StatusByteCallback = [&](int) { ++statusBytes; };
    Recorder recorder;
    module.setAcquisitionHook(&recorder);
    std::vector<std::unique_ptr<Client>> clients;
    for (TZulPacketData* field : module.PacketList()) {
        for (int i = 0; i < 2; ++i) {
            clients.push_back(std::make_unique<Client>());
            field->AddClient(clients.back().get());
        }
    }
    if (!module.ConnectAndIdentify(5, &window) || module.ReadIdentification() != 0) {
        state.SkipWithError("the default module does not answer");
        return;
    }
    QCoreApplication::sendPostedEvents();

    for (auto _ : state) {
        module.TimerRefreshTimer();
        QCoreApplication::sendPostedEvents();
    }
    benchmark::DoNotOptimize(statusBytes);
    state.counters["of_period"] =
        benchmark::Counter(double(state.iterations()) * kPeriodSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (std::size_t i = 0; i < clients.size(); ++i)
        module.PacketList()[i / 2]->RemoveClient(clients[i].get());
    module.setAcquisitionHook(nullptr);
    module.setLiveValueWindow(nullptr);
}
BENCHMARK(BM_StatusPollTick);

}  // namespace
