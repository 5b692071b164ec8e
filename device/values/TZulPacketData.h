#pragma once

#include <QMetaObject>
#include <QPointer>

#include "device/values/TZulSerialData.h"

class TDataRefresher;

// A read-only value at a byte offset of a packet that the module sends whole: the live status
// packet of the poll, or a packet read by a background refresher or by the field's own Reload.
// It decodes its one or two bytes from the delivered packet and tells its clients.
//
// Its command word is never rebuilt: it stays the constructor's code byte. The refresher
// subscription is keyed by that word with the packet bit added, so that the refresher reads
// the subscription as a packet.
class TZulPacketData : public TZulSerialData {
    Q_OBJECT

public:
    // Least refresher interval a field takes, in ms.
    static constexpr int kMinTimeInterval = 20;
    // Data bytes that the field's own Reload asks the library for.
    static constexpr int kReloadCapacity = 251;

    explicit TZulPacketData(QObject* owner = nullptr, int serialCode = 0);
    ~TZulPacketData() override;

    // The last decoded raw value.
    int Raw() const { return FRaw; }
    // Converted from the last decoded value; never reads the module.
    double GetDouble();
    // GetDouble + 0.5, truncated toward zero.
    int GetInt();
    // Sets the raw value from a user value and tells the clients.
    void InitData(double value);

    // Decodes from a packet given as a 32-bit little-endian count of data bytes followed by
    // the data. A field that does not lie wholly within both the counted and the present bytes
    // keeps its value and fires nothing.
    void UpdateData(std::span<const std::uint8_t> buffer) override;
    // Reads the packet through the refresher's connection; false and silent without a
    // refresher, connection, library or open link.
    bool Reload() override;

    bool Active() const { return FActive; }
    // Runs or suspends the refresher subscription, subscribing first when needed.
    void SetActive(bool value);
    int Offset() const { return FOffset; }
    void SetOffset(int value) { FOffset = value; }
    int TimeInterval() const { return FTimeInterval; }
    // Values below 20 are ignored; a subscription takes the new interval and is due at once.
    void SetTimeInterval(int value);
    // Negative values are ignored. The subscription is made again, suspended unless Active.
    void SetSerialCode(int value) override;
    // Not owned. A destroyed refresher leaves the field inactive and unsubscribed.
    TDataRefresher* DataRefresher() const;
    void SetDataRefresher(TDataRefresher* value);
    bool Subscribed() const { return FSubscribed; }
    // The command word and index of the field's subscription.
    std::uint32_t SubscriptionCommand() const;
    static constexpr int kSubscriptionIndex = -1;

    // Packet fields have no file, HCF or default forms and cannot be written.
    bool Download() override { return false; }
    bool ResetDefault(bool) override { return false; }
    void BackupData() override {}
    void DiscardBackup() override {}
    void RestoreBackup() override {}
    bool WriteToFile(TCustomIniFile&) override { return false; }
    bool ReadFromFile(TCustomIniFile&) override { return false; }
    bool WriteToHCFFile(TCustomIniFile&) override { return false; }
    bool ReadFromHCFFile(TCustomIniFile&) override { return false; }
    bool GetElementFromHCFString(TCustomIniFile&, int, int&) override { return false; }

protected:
    void AllocateMemory() override { FRaw = 0; }

private:
    void refresherDestroyed();

    int FRaw = 0;
    bool FActive = false;
    int FOffset = 0;
    bool FSubscribed = false;
    int FTimeInterval = 1000;
    QPointer<TDataRefresher> FDataRefresher;
    QMetaObject::Connection FRefresherWatch;
};

bool IsPacketData(const QObject* component);
