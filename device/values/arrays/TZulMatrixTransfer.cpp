/*
 * Moves raw values between the matrix cache and the module. Reads and whole writes hand
 * readFromModule or writeToModule to the shared element helpers, while element and row writes go
 * through writePart, which does the locking, cache update and notification itself. Beneath them,
 * by-address access is decided first, and otherwise shape() picks the command. A partial write
 * changes cached values only after the module took them, or at once when there is no connection.
 */
#include "device/link/ZulConnection.h"
#include "device/values/PagedTransfer.h"
#include "device/values/arrays/TZulMatrix.h"

bool TZulMatrix::Reload() {
    // Reads of a current cache are the common case: they skip setting up a transfer.
    if (FValid)
        return true;
    return ReloadElements([this](ProtocolInstance& protocol) { return readFromModule(protocol); });
}

// The size must match exactly because writeToModule indexes raw by every row and column. The
// lambda copies only the span, so the caller's values must stay alive during the call.
bool TZulMatrix::SetDataInEcu(std::span<const std::int32_t> raw) {
    if (raw.size() != FRawValues.size())
        return false;
    return WriteElementsInEcu(raw, FRawValues, [this, raw](ProtocolInstance& protocol) {
        return writeToModule(protocol, raw);
    });
}

bool TZulMatrix::SetData(double value, int row, int col) {
    if (ReadOnly() || !inRange(row, col))
        return false;
    double previous = 0;
    // Brings the cache up to date first, because both the handler's previous value and the raw
    // value given to the conversion come from it. A failed read does not stop the write: the last
    // cached value is used.
    GetData(previous, row, col);
    if (!DoBeforeSetData(value, previous, row, col))
        return false;
    std::int32_t& cached = FRawValues[at(row, col)];
    const EcuConversion converted = ConvertToEcuChecked(value, cached);
    if (!converted.writable())
        return RefuseWrite();
    const std::int32_t raw = converted.raw;
    return writePart({&raw, 1}, {&cached, 1}, false, [&](ProtocolInstance& protocol) {
        return writeElementToModule(protocol, row, col, raw);
    });
}

// Works on one row's slice of the cache, so the new values land in that row alone. Here writePart
// is told to ask the handler, which the single-element form has already done itself.
bool TZulMatrix::SetData(std::span<const double> values, int row) {
    if (ReadOnly() || !inRange(row, 0) || values.size() != std::size_t(FColCount))
        return false;
    return WriteUserElements(values, rowOf(row), false, [&](std::span<const std::int32_t> raw) {
        return writePart(raw, rowOf(row), true, [&](ProtocolInstance& protocol) {
            return writeRowToModule(protocol, row, raw);
        });
    });
}

// raw and cache must be equally long, since raw is copied over cache unchecked. The result is
// false when no transfer can begin, the handler refuses or the module write fails, and the cached
// values then stay as they were.
bool TZulMatrix::writePart(std::span<const std::int32_t> raw, std::span<std::int32_t> cache,
                           bool askBefore, const ElementTransfer& transfer) {
    // Offline editing keeps the values without complaint until they can be sent.
    if (!Connection()) {
        std::ranges::copy(raw, cache.begin());
        return true;
    }
    ProtocolInstance* protocol = BeginTransfer();
    if (!protocol) {
        DoError(true);
        return false;
    }
    double ignored = 0;
    // The write covers no single element, so both indices are -1.
    if (askBefore && !DoBeforeSetData(ignored, 0.0, -1, -1))
        return false;

    bool written = false;
    {
        // The lock ends with this block, before DoSetData or DoError is called.
        TZulConnection::LockGuard hold(*Connection());
        written = transfer(*protocol);
    }
    // After a failed write the module's content is uncertain, so the cache stops counting as
    // current and the next Reload reads again.
    FValid = written;
    if (written) {
        std::ranges::copy(raw, cache.begin());
        DoSetData();
    } else {
        DoError(true);
    }
    return written;
}

bool TZulMatrix::readFromModule(ProtocolInstance& protocol) {
    if (FByAddress)
        return readByAddress(protocol);
    switch (shape()) {
        case Shape::Single:
            return device::ReadSingle(protocol, *this, rowOf(0), device::ReadWord::OneElement);
        case Shape::Row:
            return device::ReadSingle(protocol, *this, rowOf(0));
        case Shape::Column:
            // The column is contiguous in the row-major cache: one command can fill it.
            if (FLoadVerticalVectorWithSingleCommand)
                return device::ReadSingle(protocol, *this, FRawValues);
            return readRowByRow(protocol);
        case Shape::Full:
            return readRowByRow(protocol);
    }
    return false;
}

bool TZulMatrix::readByAddress(ProtocolInstance& protocol) {
    bool read = true;
    for (int r = 0; r < FRowCount; ++r) {
        for (int c = 0; c < FColCount; ++c) {
            // The call stands left of the && so that an earlier failure does not skip it; only a
            // status other than clean ends the loops early.
            read = protocol.ReadByAddress(CommandWord(), addressOf(r, c), FRawValues[at(r, c)]) &&
                   read;
            // A module that answers with a status is not asked for more.
            if (protocol.GetLastStatus() != protocol::kStatusClean)
                return read;
        }
    }
    return read;
}

bool TZulMatrix::readRowByRow(ProtocolInstance& protocol) {
    // Each row of a column is one value, asked for without the multi-element bit.
    const auto word =
        shape() == Shape::Column ? device::ReadWord::OneElement : device::ReadWord::AsBuilt;
    bool read = true;
    for (int r = 0; r < FRowCount; ++r) {
        read = device::ReadElement(protocol, *this, rowOf(r), r, word) && read;
        if (protocol.GetLastStatus() != protocol::kStatusClean)
            break;
    }
    return read;
}

bool TZulMatrix::writeToModule(ProtocolInstance& protocol, std::span<const std::int32_t> raw) {
    if (FByAddress || FSingleElementAccess) {
        // Every element is written, whatever became of the ones before it.
        bool written = true;
        for (int r = 0; r < FRowCount; ++r) {
            for (int c = 0; c < FColCount; ++c)
                written = writeElementToModule(protocol, r, c, raw[at(r, c)]) && written;
        }
        return written;
    }
    switch (shape()) {
        case Shape::Single:
            return device::WriteSingle(protocol, *this, raw[0]);
        case Shape::Row:
        case Shape::Column:
            // One row or one column is contiguous in the row-major values.
            return device::WriteBlock(protocol, *this, raw);
        case Shape::Full:
            break;
    }
    bool written = true;
    for (int r = 0; r < FRowCount; ++r) {
        // With 3 columns, row 2 is the three values from index 6.
        const auto row = raw.subspan(at(r, 0), std::size_t(FColCount));
        written = device::WriteRow(protocol, *this, row, r) && written;
    }
    return written;
}

// A row or column is indexed by its one varying position, the column number in a row and the row
// number in a column; only a full matrix needs both.
bool TZulMatrix::writeElementToModule(ProtocolInstance& protocol, int row, int col,
                                      std::int32_t raw) {
    if (FByAddress)
        return protocol.WriteByAddress(CommandWord(), addressOf(row, col), raw);
    switch (shape()) {
        case Shape::Single:
            return device::WriteSingle(protocol, *this, raw);
        case Shape::Row:
            return device::WriteElement(protocol, *this, col, raw);
        case Shape::Column:
            return device::WriteElement(protocol, *this, row, raw);
        case Shape::Full:
            return device::WriteMatrixElement(protocol, *this, row, col, raw);
    }
    return false;
}

// raw holds this row's values alone, indexed from 0. In a single value or a column, a row is one
// element, hence raw[0].
bool TZulMatrix::writeRowToModule(ProtocolInstance& protocol, int row,
                                  std::span<const std::int32_t> raw) {
    if (FByAddress) {
        bool written = true;
        for (int c = 0; c < FColCount; ++c)
            written = writeElementToModule(protocol, row, c, raw[std::size_t(c)]) && written;
        return written;
    }
    switch (shape()) {
        case Shape::Single:
            return device::WriteSingle(protocol, *this, raw[0]);
        case Shape::Row:
            return device::WriteBlock(protocol, *this, raw);
        case Shape::Column:
            return device::WriteElement(protocol, *this, row, raw[0]);
        case Shape::Full:
            return device::WriteRow(protocol, *this, raw, row);
    }
    return false;
}
