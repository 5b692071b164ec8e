/*
 * Reads the vector from the module and writes it back, choosing among block, row, element and
 * by-address commands. FByAddress takes precedence over Type in each choice, and a matrix column
 * goes element by element because each of its values lies in a different matrix row. Whole
 * transfers run inside the shared helpers, while SetData for one element takes the lock and
 * updates the cache itself.
 */
#include "device/link/ZulConnection.h"
#include "device/values/PagedTransfer.h"
#include "device/values/arrays/TZulVector.h"

bool TZulVector::Reload() {
    // Reads of a current cache are the common case: they skip setting up a transfer.
    if (FValid)
        return true;
    return ReloadElements([this](ProtocolInstance& protocol) { return readFromModule(protocol); });
}

bool TZulVector::SetDataInEcu(std::span<const std::int32_t> raw) {
    // writeToModule indexes raw up to FColCount, so a shorter span must not get through.
    if (raw.size() != FRawValues.size())
        return false;
    return WriteElementsInEcu(raw, FRawValues, [this, raw](ProtocolInstance& protocol) {
        return writeToModule(protocol, raw);
    });
}

bool TZulVector::SetData(double value, int index) {
    if (ReadOnly() || !inRange(index))
        return false;
    double previous = 0;
    // Refreshes the cache so that the previous value and the raw value given to the conversion are
    // current; after a failed read the last known value is used.
    GetData(previous, index);
    if (!DoBeforeSetData(value, previous, index, -1))
        return false;
    const auto at = std::size_t(index);
    const EcuConversion converted = ConvertToEcuIndexChecked(value, index, FRawValues[at]);
    if (!converted.writable())
        return RefuseWrite();
    // From here the cache does not count as current until the module has taken the value, so a
    // failed write makes the next Reload read again.
    FValid = false;

    ProtocolInstance* protocol = BeginTransfer();
    if (!protocol) {
        FRawValues[at] = converted.raw;
        DoError(true);
        return true;
    }
    bool written = false;
    {
        // Held for the transfer alone and released before DoSetData or DoError.
        TZulConnection::LockGuard hold(*Connection());
        written = writeElementToModule(*protocol, index, converted.raw);
    }
    FValid = written;
    if (written) {
        FRawValues[at] = converted.raw;
        DoSetData();
    } else {
        DoError(true);
    }
    return written;
}

bool TZulVector::readFromModule(ProtocolInstance& protocol) {
    if (FByAddress || Type() == vtMatrixCol)
        return readElementByElement(protocol);
    if (Type() == vtMatrixRow)
        return device::ReadElement(protocol, *this, FRawValues, FRowIndex,
                                   device::ReadWord::OneElement);
    // The count in the command word makes the module send every element.
    return device::ReadSingle(protocol, *this, FRawValues);
}

bool TZulVector::readElementByElement(ProtocolInstance& protocol) {
    bool read = true;
    for (int i = 0; i < FColCount; ++i) {
        std::int32_t& element = FRawValues[std::size_t(i)];
        // The new result stands first so that an earlier failure cannot short-circuit the call.
        // Without addresses, i is the matrix row and FColIndex the column.
        read = (FByAddress ? protocol.ReadByAddress(CommandWord(), addressOf(i), element)
                           : device::ReadMatrixElement(protocol, *this, element, i, FColIndex)) &&
               read;
        // A module that answers with a status is not asked for more.
        if (protocol.GetLastStatus() != protocol::kStatusClean)
            break;
    }
    return read;
}

bool TZulVector::writeToModule(ProtocolInstance& protocol, std::span<const std::int32_t> raw) {
    const bool byElement = FByAddress || FSingleElementAccess || Type() == vtMatrixCol;
    if (byElement) {
        // Every element is written, whatever became of the ones before it.
        bool written = true;
        for (int i = 0; i < FColCount; ++i)
            written = writeElementToModule(protocol, i, raw[std::size_t(i)]) && written;
        return written;
    }
    if (Type() == vtMatrixRow)
        return device::WriteRow(protocol, *this, raw, FRowIndex);
    return device::WriteBlock(protocol, *this, raw);
}

// The element's index is the column within a matrix row but the row within a matrix column. By
// address neither matters: with address 100 and DataLength 2, element 3 lies at 106.
bool TZulVector::writeElementToModule(ProtocolInstance& protocol, int index, std::int32_t raw) {
    if (FByAddress)
        return protocol.WriteByAddress(CommandWord(), addressOf(index), raw);
    switch (Type()) {
        case vtSingle:
            return device::WriteElement(protocol, *this, index, raw);
        case vtMatrixRow:
            return device::WriteMatrixElement(protocol, *this, FRowIndex, index, raw);
        case vtMatrixCol:
            return device::WriteMatrixElement(protocol, *this, index, FColIndex, raw);
    }
    return false;
}
