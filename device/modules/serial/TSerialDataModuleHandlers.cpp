/*
 * Connects the module's values to the handlers that pass their contents on to the live-value
 * window, the status callback and the forms. bindHandlers walks the dictionary once and fills the
 * get and set events of its values. From then on each handler ignores the sender and looks up what
 * it needs by name in the module. The window and the callback may be absent, and the handlers that
 * use them then show nothing.
 */
#include <chrono>

#include "device/link/DeviceEventCodes.h"
#include "device/modules/dictionary/SerialModuleEntries.h"
#include "device/modules/serial/LiveValueWindow.h"
#include "device/modules/serial/TSerialDataModule.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/system/Clock.h"
#include "platform/text/NumberText.h"

namespace {

// Below this the engine counts as stopped.
constexpr int kLeastShownRpm = 500;
// VettorePC's first byte: changes not yet stored, and configuration changed since named.
constexpr int kPendingChanges = 0x03;
// Sent instead of a cylinder count by modules whose family has none.
constexpr int kNoCylinderCount = 1000;

// The name must belong to a TZulPacketData entry, because the result of the lookup is used without
// a test.
int packetInt(const TSerialDataModule& module, QStringView name) {
    return module.ValueAs<TZulPacketData>(name)->GetInt();
}

}  // namespace

// Run this after the values have been created, since each dictionary name must be found. Both
// events are assigned even when the entry names no handler, which replaces whatever was set
// before. The bound functions capture this module, so they must not be called after it is gone.
void TSerialDataModule::bindHandlers() {
    const auto handler = [this](dictionary::Handler id) -> TNotifyEvent {
        using dictionary::Handler;
        // A handler added to the dictionary needs a case below. Without one the pointer stays null
        // and the first event would call through it.
        void (TSerialDataModule::*method)(QObject*) = nullptr;
        switch (id) {
            case Handler::GiriAttualiGetData:
                method = &TSerialDataModule::GiriAttualiGetData;
                break;
            case Handler::TPSRealGetData:
                method = &TSerialDataModule::TPSRealGetData;
                break;
            case Handler::TrimmerRealGetData:
                method = &TSerialDataModule::TrimmerRealGetData;
                break;
            case Handler::FlagsGetData:
                method = &TSerialDataModule::FlagsGetData;
                break;
            case Handler::StatoSwitchGetData:
                method = &TSerialDataModule::StatoSwitchGetData;
                break;
            case Handler::NUMERO_CILINDRIGetData:
                method = &TSerialDataModule::NUMERO_CILINDRIGetData;
                break;
            case Handler::ModificaAnticipoConTempoGetData:
                method = &TSerialDataModule::ModificaAnticipoConTempoGetData;
                break;
            case Handler::RiferimentoTrimmerSetData:
                method = &TSerialDataModule::RiferimentoTrimmerSetData;
                break;
            case Handler::TIPO_VARIATORESetData:
                method = &TSerialDataModule::TIPO_VARIATORESetData;
                break;
            case Handler::StatoEmuGetData:
            case Handler::none:
                // StatoEmuGetData is treated like none here: the value gets an empty event.
                return {};
        }
        return [this, method](QObject* sender) { (this->*method)(sender); };
    };
    for (const dictionary::Entry& entry : dictionary::kSerialModuleEntries) {
        // The length is passed along with the pointer, so the name needs no terminating zero.
        TZulSerialData* value =
            Value(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
        value->OnGetData = handler(entry.OnGetData);
        value->OnSetData = handler(entry.OnSetData);
    }
}

void TSerialDataModule::GiriAttualiGetData(QObject*) {
    int rpm = packetInt(*this, u"GiriAttuali");
    // 499 is shown as 0, while 500 is shown unchanged.
    if (rpm < kLeastShownRpm)
        rpm = 0;
    if (!liveValueWindow_)
        return;
    liveValueWindow_->setGaugeGiriValue(rpm);
    liveValueWindow_->setGaugeGiriOldValue(rpm);
    liveValueWindow_->setLabelGiriCaption(QString::number(rpm));
}

void TSerialDataModule::TPSRealGetData(QObject*) {
    if (!liveValueWindow_)
        return;
    const double volts = ValueAs<TZulPacketData>(u"TPSReal")->GetDouble();
    // The factors amount to 20 per volt, so 5 V gives position 100. The fraction is cut off, not
    // rounded: 2.49 V gives 49.
    liveValueWindow_->setProgressBarTPSPosition(platform::truncToInt32(volts * 100 * 0.2));
}

void TSerialDataModule::TrimmerRealGetData(QObject*) {
    if (!liveValueWindow_)
        return;
    auto* trimmer = ValueAs<TZulPacketData>(u"TrimmerReal");
    // The gauge runs against the raw value, so raw 0 shows 255 and raw 255 shows 0. The label
    // keeps the voltage as measured.
    liveValueWindow_->setGaugeTrimmerValue(255 - trimmer->Raw());
    liveValueWindow_->setLabelTrimmerCaption(platform::floatToText(trimmer->GetDouble()) +
                                             QStringLiteral(" V"));
}

void TSerialDataModule::StatoSwitchGetData(QObject*) {
    if (StatusByteCallback)
        StatusByteCallback(packetInt(*this, u"StatoSwitch"));
}

void TSerialDataModule::FlagsGetData(QObject*) {
    postDeviceEventToAllForms(deFlagsChanged, 0);
}

void TSerialDataModule::NUMERO_CILINDRIGetData(QObject*) {
    const int count = Identity.ParameterFamily != 0
                          ? kNoCylinderCount
                          : ValueAs<TZulNumber>(u"NUMERO_CILINDRI")->GetInt();
    postDeviceEventToAllForms(deCylinderCount, count);
}

void TSerialDataModule::ModificaAnticipoConTempoGetData(QObject*) {
    // Any nonzero value is reduced to 1, so the forms receive only 0 or 1.
    const bool byTime = ValueAs<TZulNumber>(u"ModificaAnticipoConTempo")->GetInt() != 0;
    postDeviceEventToAllForms(deTimeAdvanceMode, byTime ? 1 : 0);
}

void TSerialDataModule::TIPO_VARIATORESetData(QObject*) {
    // The module needs the pause to take the new variator type.
    platform::currentClock().sleep(std::chrono::milliseconds(10));
}

void TSerialDataModule::RiferimentoTrimmerSetData(QObject*) {
    // Values filled in by ApplyConfiguration must not mark changes as pending, so VettorePC is
    // left alone during a load.
    if (LoadingConfiguration)
        return;
    auto* pending = ValueAs<TZulVector>(u"VettorePC");
    const int first = pending->GetInt(0);
    // The OR keeps the other bits of the byte: 0x10 becomes 0x13. The byte is written even when
    // the link is closed, but the forms are told only after a successful write on an open link,
    // and they receive the mask, not the whole byte.
    if (pending->SetInt(0, first | kPendingChanges) && LinkIsOpen())
        postDeviceEventToAllForms(dePendingState, kPendingChanges);
}
