/*
 * Ties a packet field to the refresher that polls for it. The subscription is identified by the
 * field, its command word with the packet bit, and a fixed index, so adding, suspending, resuming
 * and removing must all use the same three. FSubscribed records whether the refresher holds the
 * entry, while FActive records whether it should run; an inactive field can stay subscribed but
 * suspended.
 */
#include "device/link/TDataRefresher.h"
#include "device/link/protocol/CommandWord.h"
#include "device/values/TZulPacketData.h"

TZulPacketData::~TZulPacketData() {
    // The QPointer is null once the refresher has gone, so the removal is skipped if it died
    // first.
    if (FDataRefresher && FSubscribed)
        FDataRefresher->RemoveRefresh(this, SubscriptionCommand(), kSubscriptionIndex);
}

std::uint32_t TZulPacketData::SubscriptionCommand() const {
    return CommandWord() | protocol::kPacketBit;
}

TDataRefresher* TZulPacketData::DataRefresher() const {
    return FDataRefresher;
}

void TZulPacketData::SetDataRefresher(TDataRefresher* value) {
    if (FDataRefresher) {
        // Otherwise the old refresher's destruction would later reset a field that already belongs
        // to a new one.
        QObject::disconnect(FRefresherWatch);
        if (FSubscribed)
            FDataRefresher->RemoveRefresh(this, SubscriptionCommand(), kSubscriptionIndex);
    }
    FDataRefresher = value;
    if (value)
        FRefresherWatch =
            connect(value, &QObject::destroyed, this, &TZulPacketData::refresherDestroyed);
    FSubscribed = false;
    // This subscribes with the new refresher even when inactive, and then suspends the entry.
    SetActive(FActive);
}

void TZulPacketData::refresherDestroyed() {
    FDataRefresher = nullptr;
    // A refresher set later therefore starts suspended until SetActive(true) is called.
    FActive = false;
    FSubscribed = false;
}

void TZulPacketData::SetActive(bool value) {
    FActive = value;
    if (!FDataRefresher)
        return;
    // If AddRefresh fails the flag stays false, and the next SetActive tries again.
    if (!FSubscribed)
        FSubscribed = FDataRefresher->AddRefresh(this, FTimeInterval, SubscriptionCommand(),
                                                 kSubscriptionIndex);
    if (value)
        FDataRefresher->ResumeRefresh(this, SubscriptionCommand(), kSubscriptionIndex);
    else
        FDataRefresher->SuspendRefresh(this, SubscriptionCommand(), kSubscriptionIndex);
}

void TZulPacketData::SetTimeInterval(int value) {
    if (value < kMinTimeInterval)
        return;
    // The interval is kept even without a subscription, and the next AddRefresh uses it.
    FTimeInterval = value;
    if (FSubscribed && FDataRefresher)
        FDataRefresher->AddRefresh(this, value, SubscriptionCommand(), kSubscriptionIndex);
}

void TZulPacketData::SetSerialCode(int value) {
    if (value < 0)
        return;
    TZulSerialData::SetSerialCode(value);
    if (!FSubscribed || !FDataRefresher)
        return;
    FDataRefresher->RemoveRefresh(this, SubscriptionCommand(), kSubscriptionIndex);
    FSubscribed =
        FDataRefresher->AddRefresh(this, FTimeInterval, SubscriptionCommand(), kSubscriptionIndex);
    // The entry has just been made anew, so an inactive field must be suspended again.
    if (!FActive)
        FDataRefresher->SuspendRefresh(this, SubscriptionCommand(), kSubscriptionIndex);
}
