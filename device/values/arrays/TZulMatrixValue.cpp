/*
 * Converts between the raw cache and user units, and offers the writes that cover the whole
 * matrix. Getters refresh the cache first and convert what it holds even when the read fails, so a
 * caller gets values along with false. Module writes go through SetDataInEcu, and SetEcuData first
 * merges the given bits with the cached ones.
 */
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/conversion/RawRounding.h"

bool TZulMatrix::GetData(std::span<double> values) {
    if (values.size() != FRawValues.size())
        return false;
    const bool read = ReloadOrRestore();
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ConvertToUser(FRawValues[i]);
    return read;
}

bool TZulMatrix::GetData(std::span<double> values, int row) {
    if (!inRange(row, 0) || values.size() != std::size_t(FColCount))
        return false;
    const bool read = ReloadOrRestore();
    const std::span<const std::int32_t> raw = rowOf(row);
    for (std::size_t c = 0; c < values.size(); ++c)
        values[c] = ConvertToUser(raw[c]);
    return read;
}

bool TZulMatrix::GetData(double& value, int row, int col) {
    if (!inRange(row, col))
        return false;
    // Only the requested element is saved and put back, since a read that fails midway may already
    // have overwritten it.
    const std::int32_t saved = FRawValues[at(row, col)];
    const bool read = Reload();
    if (!read)
        FRawValues[at(row, col)] = saved;
    value = ConvertToUser(FRawValues[at(row, col)]);
    return read;
}

double TZulMatrix::GetDouble(int row, int col) {
    // Stays 0.0 when GetData refuses the indices, as it then leaves value untouched.
    double value = 0.0;
    GetData(value, row, col);
    return value;
}

int TZulMatrix::GetInt(int row, int col) {
    return inRange(row, col) ? device::roundUserToInt(GetDouble(row, col)) : 0;
}

bool TZulMatrix::SetData(std::span<const double> values) {
    if (ReadOnly() || values.size() != FRawValues.size())
        return false;
    return WriteUserElements(values, FRawValues, false,
                             [this](auto raw) { return SetDataInEcu(raw); });
}

bool TZulMatrix::SetEcuData(std::span<const std::int32_t> raw) {
    if (raw.size() != FRawValues.size())
        return false;
    return WriteOwnElementBits(raw, FRawValues,
                               [this](auto merged) { return SetDataInEcu(merged); });
}

bool TZulMatrix::Download() {
    // A copy keeps the values to send separate from the cache, which SetDataInEcu also passes on
    // as the target.
    const std::vector<std::int32_t> raw = FRawValues;
    return SetDataInEcu(raw);
}

bool TZulMatrix::ResetDefault(bool Write) {
    return ResetElementDefaults(Write, FDefaultValues, FRawValues, false,
                                [this](auto raw) { return SetDataInEcu(raw); });
}
