/*
 * Builds the level emulator's values from its dictionary entries and drives the timer of its
 * status poll. The constructor registers the values, completes them, wires the handlers and
 * collects the packet fields that each poll tick decodes; polling stays off until
 * EnableRefresh(true).
 */
#include "device/modules/emulator/TDataModuleEmuLiv.h"

#include "device/modules/dictionary/DictionaryValueFactory.h"
#include "device/modules/dictionary/LevelEmulatorEntries.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulPacketData.h"

TDataModuleEmuLiv::TDataModuleEmuLiv(TSerialDataModule& serial,
                                     std::unique_ptr<device::SingleShotTimer> timer, QObject* owner)
    : QObject(owner),
      serial_(serial),
      timerRefreshData_(timer ? std::move(timer) : device::SingleShotTimer::qt()) {
    for (const dictionary::Entry& entry : dictionary::kLevelEmulatorEntries) {
        TZulSerialData* value = createDictionaryValue(entry, this);
        components_.add(value->objectName(), value);
    }
    // The timer takes a place in the list by name alone, so loops over the components must expect
    // a slot without a value.
    components_.add(QStringLiteral("TimerRefreshData"));
    completeDictionaryValues(dictionary::kLevelEmulatorEntries, components_,
                             &serial_.ZulConnection());
    ValueAs<TZulPacketData>(u"StatoEmu")->OnGetData = [this](QObject* sender) {
        StatoEmuGetData(sender);
    };

    timerRefreshData_->setTimeout([this] { TimerRefreshDataTimer(); });
    EnableRefresh(false);
    for (const ModuleComponents::Component& component : components_) {
        if (auto* field = qobject_cast<TZulPacketData*>(component.object))
            packetList_.push_back(field);
    }
    // Comes last, so the serial module receives an emulator whose values and packet list are
    // already complete.
    serial_.registerLevelEmulator(this);
}

TDataModuleEmuLiv::~TDataModuleEmuLiv() = default;

bool TDataModuleEmuLiv::EnableRefresh(bool flag) {
    // The timer fires once per start, so the poll goes on only because TimerRefreshDataTimer calls
    // this again after each tick.
    if (flag)
        timerRefreshData_->start(kRefreshInterval);
    else
        timerRefreshData_->stop();
    refreshEnabled_ = flag;
    return true;
}

void TDataModuleEmuLiv::StatoEmuGetData(QObject*) {
    if (EmulatorStatusCallback)
        EmulatorStatusCallback(ValueAs<TZulPacketData>(u"StatoEmu")->GetInt());
}
