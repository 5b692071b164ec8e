/*
 * Turns user values into raw values and back, and guards what may be written. SetData reads the
 * current value, asks the before-set hook, converts and writes; SetEcuData and Download skip the
 * conversion and go through writeOwnBits, which protects the bits outside the mask. Both paths end
 * in the virtual SetDataInEcu. UpdateData, InitData and a ResetDefault without Write change the
 * number without a transfer of its value.
 */
#include "device/values/TZulNumber.h"
#include "device/values/conversion/RawRounding.h"
#include "platform/system/WindowMessages.h"

bool TZulNumber::GetData(double& value) {
    BackupData();
    const bool read = Reload();
    if (!read)
        RestoreBackup();
    value = ConvertToUser(FRaw);
    return read;
}

double TZulNumber::GetDouble() {
    double value = 0;
    GetData(value);
    return value;
}

int TZulNumber::GetInt() {
    return device::roundUserToInt(GetDouble());
}

bool TZulNumber::SetData(double value) {
    return setData(value, WithoutRawForm::Refuse);
}

bool TZulNumber::setData(double value, WithoutRawForm without) {
    if (ReadOnly()) {
        redisplay();
        return false;
    }
    // This reads the module if the cache is not current, so the conversion below starts from a
    // refreshed FRaw when that read succeeds.
    const double prev = GetDouble();
    if (!DoBeforeSetData(value, prev, -1, -1))
        return false;
    const EcuConversion converted = ConvertToEcuChecked(value, FRaw);
    // Only a value with no raw form is passed over quietly; a failed merge goes on to the writable
    // check.
    if (without == WithoutRawForm::Keep && !converted.mergeFailed &&
        IsConversionError(converted.raw)) {
        redisplay();
        return true;
    }
    if (!converted.writable())
        return RefuseWrite();
    return SetDataInEcu(converted.raw);
}

bool TZulNumber::SetEcuData(int raw) {
    if (ReadOnly())
        return false;
    // The hook is asked for permission only; it gets zeros, not the raw value about to be written.
    double ignored = 0;
    if (!DoBeforeSetData(ignored, 0.0, -1, -1))
        return false;
    return writeOwnBits(raw);
}

bool TZulNumber::Download() {
    double ignored = 0;
    if (!DoBeforeSetData(ignored, 0.0, -1, -1))
        return false;
    return writeOwnBits(FRaw);
}

bool TZulNumber::writeOwnBits(int raw) {
    if (IsConversionError(raw))
        return RefuseWrite();
    if (DataMask() == FullMask())
        return SetDataInEcu(raw);
    {
        SilentScope silent(*this);
        // The neighbouring bits must come from the module, not from a stale cache. The read
        // overwrites FRaw, but raw is a copy, so Download's value survives it.
        if (!ForceReload())
            return false;
    }
    // With mask 0F, a module value of A5 and raw 3C, this writes A0 | 0C = AC.
    return SetDataInEcu((FRaw & ~DataMask()) | (raw & DataMask()));
}

void TZulNumber::redisplay() {
    NotifyClients(platform::WM_DATACHANGED, AsWParam(), 0);
}

void TZulNumber::InitData(int& raw) {
    FRaw = raw;
    FValid = true;
}

void TZulNumber::UpdateData(std::span<const std::uint8_t> buffer) {
    if (buffer.size() < std::size_t(DataLength()))
        return;
    DoBeforeGetData();
    if (DataLength() >= 2) {
        // The low byte comes first: FE FF gives FFFE, which is -2 when signed and 65534 when not.
        const auto word = std::uint16_t(buffer[0] | (buffer[1] << 8));
        FRaw = Signed() ? int(std::int16_t(word)) : int(word);
    } else {
        FRaw = Signed() ? int(std::int8_t(buffer[0])) : int(buffer[0]);
    }
    DoGetData();
}

bool TZulNumber::ResetDefault(bool Write) {
    // The default is not the module's value: a partial mask's re-read must not leave it marked
    // as current.
    const bool wasValid = FValid;
    const EcuConversion converted = ConvertToEcuChecked(FDefaultValue, FRaw);
    FValid = wasValid;
    if (Write && !converted.writable())
        return RefuseWrite();
    FRaw = converted.raw;
    const bool result = !Write || SetDataInEcu(FRaw);
    if (result)
        redisplay();
    return result;
}
