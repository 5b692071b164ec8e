/*
 * Decodes a field of one or two bytes out of a packet. Packets reach UpdateData either from
 * outside or from Reload, which reads one into a local buffer and puts the count in front, so both
 * ways share the same bounds checks and events. The result is kept in FRaw, which the getters
 * convert without touching the module.
 */
#include "device/values/TZulPacketData.h"

#include <QtEndian>
#include <algorithm>
#include <array>

#include "device/link/TDataRefresher.h"
#include "device/link/ZulConnection.h"
#include "platform/system/WindowMessages.h"
#include "platform/text/NumberText.h"

namespace {

constexpr std::size_t kCountBytes = 4;

}  // namespace

bool IsPacketData(const QObject* component) {
    return qobject_cast<const TZulPacketData*>(component) != nullptr;
}

TZulPacketData::TZulPacketData(QObject* owner, int serialCode) : TZulSerialData(owner, serialCode) {
    FDataKind = dkPacket;
    FIsPacket = true;
    SetReadOnly(true);
    AllocateMemory();
}

double TZulPacketData::GetDouble() {
    return ConvertToUser(FRaw);
}

int TZulPacketData::GetInt() {
    // Halves go upward: 2.5 gives 3, and -2.5 gives -2.
    return platform::truncToInt32(GetDouble() + 0.5);
}

void TZulPacketData::InitData(double value) {
    FRaw = ConvertToEcu(value, FRaw);
    NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
}

void TZulPacketData::UpdateData(std::span<const std::uint8_t> buffer) {
    if (buffer.size() < kCountBytes)
        return;
    const std::span<const std::uint8_t> data = buffer.subspan(kCountBytes);
    const std::int64_t counted =
        std::max<std::int64_t>(qFromLittleEndian<qint32>(buffer.data()), 0);
    // The smaller of the announced and the present length counts. With 10 announced but 6 present,
    // a two-byte field at offset 5 would need 7 and is dropped. The 64-bit sum cannot overflow on
    // a large offset.
    const std::int64_t usable = std::min(counted, std::int64_t(data.size()));
    if (FOffset < 0 || std::int64_t(FOffset) + DataLength() > usable)
        return;

    DoBeforeGetData();
    // The offset counts from the first data byte, after the 4 count bytes.
    const auto at = std::size_t(FOffset);
    if (DataLength() >= 2) {
        const auto word = std::uint16_t(data[at] | data[at + 1] << 8);
        FRaw = Signed() ? int(std::int16_t(word)) : int(word);
    } else {
        FRaw = Signed() ? int(std::int8_t(data[at])) : int(data[at]);
    }
    DoGetData();
}

bool TZulPacketData::Reload() {
    FValid = false;
    TZulConnection* connection = FDataRefresher ? FDataRefresher->Connection() : nullptr;
    if (!connection || !connection->LoadDll())
        return false;
    ProtocolInstance* protocol = connection->instance();
    if (!protocol->IsLinkOpen())
        return false;

    std::array<std::uint8_t, kCountBytes + kReloadCapacity + 1> buffer{};
    std::int32_t count = kReloadCapacity;
    std::int32_t status = protocol::kStatusClean;
    {
        TZulConnection::LockGuard hold(*connection);
        // The library gets only the 251 bytes after the count field, so the count can be filled in
        // afterwards.
        FValid = protocol->ReadPacket(
            CommandWord(), std::span(buffer).subspan(kCountBytes, kReloadCapacity), count);
        status = protocol->GetLastStatus();
    }

    if (FValid) {
        // The library hands the count back, so it is limited before it sizes the span over the
        // local array.
        count = std::clamp(count, 0, kReloadCapacity);
        qToLittleEndian<qint32>(count, buffer.data());
        // A packet too short for the field leaves FRaw as it was, yet Reload still answers true,
        // because the packet itself was read.
        UpdateData(std::span(buffer).first(kCountBytes + std::size_t(count)));
    } else {
        DoError(false);
    }
    // A status other than clean is reported even when the read succeeded.
    if (status != protocol::kStatusClean)
        DoComError(status);
    return FValid;
}
