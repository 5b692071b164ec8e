/*
 * Gives a vector's values in user units and takes new ones back, converting each element together
 * with its index. Getters load the cache when needed and convert what it holds even after a failed
 * read. Module writes go through SetDataInEcu, directly or after SetEcuData has merged the bits.
 */
#include "device/values/arrays/TZulVector.h"
#include "device/values/conversion/RawRounding.h"

bool TZulVector::GetData(std::span<double> values) {
    if (values.size() != FRawValues.size())
        return false;
    const bool read = ReloadOrRestore();
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ConvertToUserIndex(FRawValues[i], int(i));
    return read;
}

bool TZulVector::GetData(double& value, int index) {
    if (!inRange(index)) {
        value = 0.0;
        return false;
    }
    const auto at = std::size_t(index);
    const std::int32_t saved = FRawValues[at];
    const bool read = Reload();
    // The failed read may already have overwritten the element, so the value from before it is put
    // back.
    if (!read)
        FRawValues[at] = saved;
    value = ConvertToUserIndex(FRawValues[at], index);
    return read;
}

double TZulVector::GetDouble(int index) {
    double value = 0.0;
    GetData(value, index);
    return value;
}

int TZulVector::GetInt(int index) {
    // 2.5 becomes 3 and -2.5 becomes -3; an index out of range gives 0 without a read.
    return inRange(index) ? device::roundUserToInt(GetDouble(index)) : 0;
}

bool TZulVector::SetData(std::span<const double> values) {
    if (ReadOnly() || values.size() != FRawValues.size())
        return false;
    return WriteUserElements(values, FRawValues, true,
                             [this](auto raw) { return SetDataInEcu(raw); });
}

bool TZulVector::SetEcuData(std::span<const std::int32_t> raw) {
    if (raw.size() != FRawValues.size())
        return false;
    return WriteOwnElementBits(raw, FRawValues,
                               [this](auto merged) { return SetDataInEcu(merged); });
}

bool TZulVector::Download() {
    // Sending from a copy keeps the source apart from the cache, which is also the target of the
    // write.
    const std::vector<std::int32_t> raw = FRawValues;
    return SetDataInEcu(raw);
}

bool TZulVector::ResetDefault(bool Write) {
    return ResetElementDefaults(Write, FDefaultValues, FRawValues, true,
                                [this](auto raw) { return SetDataInEcu(raw); });
}
