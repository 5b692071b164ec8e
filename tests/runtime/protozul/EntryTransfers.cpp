/*
 * Moves the raw values of a dictionary entry to and from a protocol instance. Both directions
 * build the command word from the entry, send entries with an address element by element, and
 * otherwise let the entry's shape choose the operation and the number of transfers. A loop makes
 * no further transfer after the first failure, so a failed write can leave the earlier elements
 * written. The merged write is built from the other two: read, replace the masked bits, write
 * back.
 */
#include "tests/runtime/protozul/EntryTransfers.h"

#include "device/link/protocol/CommandWord.h"

namespace simulator_testing {

namespace {

using dictionary::Entry;
using dictionary::ValueKind;

enum class Shape { Number, Vector, Single, Row, Column, Full };

// The order of the tests matters: a 1 x 1 grid also has one row and one column, so it has to be
// caught before those two. Numbers and vectors are decided by kind alone, whatever their row and
// column counts say.
Shape shapeOf(const Entry& e) {
    if (e.kind == ValueKind::TZulNumber)
        return Shape::Number;
    if (e.kind == ValueKind::TZulVector)
        return Shape::Vector;
    if (e.RowCount == 1 && e.ColCount == 1)
        return Shape::Single;
    if (e.RowCount == 1)
        return Shape::Row;
    return e.ColCount == 1 ? Shape::Column : Shape::Full;
}

// Clears the flag only; the count bits stay in the word.
std::uint32_t withoutSeveral(std::uint32_t cmd) {
    return cmd & ~protocol::kMultiElementBit;
}

}  // namespace

std::uint32_t entryCommandWord(const Entry& e) {
    std::uint32_t cmd = std::uint32_t(e.SerialCode) & protocol::kCodeByteMask;
    if (e.DataLength == 2)
        cmd |= protocol::kWideBit;
    if (e.Signed)
        cmd |= protocol::kSignedBit;
    int count = 0;
    switch (shapeOf(e)) {
        case Shape::Number:
            return cmd;
        case Shape::Vector:
            count = e.ArrayDimension;
            break;
        case Shape::Column:
            count = e.RowCount;
            break;
        default:
            // This covers the 1 x 1, row and full shapes. A full grid is moved one row at a time,
            // so 3 rows of 4 columns give a count of 4 and not 12.
            count = e.ColCount;
    }
    return cmd | protocol::kMultiElementBit | (std::uint32_t(count) << protocol::kCountShift);
}

std::optional<std::vector<std::int32_t>> readEntry(ProtocolInstance& module, const Entry& e) {
    const std::uint32_t cmd = entryCommandWord(e);
    std::vector<std::int32_t> raw(std::size_t(dictionary::elementCount(e)));
    bool ok = true;
    if (e.ByAddress) {
        // Elements lie DataLength bytes apart: with a length of 2 and address 10 they are read at
        // 10, 12 and 14. After a failure the && skips the remaining calls though the loop runs on.
        for (std::size_t i = 0; i < raw.size(); ++i)
            ok = ok && module.ReadByAddress(cmd, e.Address + int(i) * e.DataLength, raw[i]);
        return ok ? std::optional(raw) : std::nullopt;
    }
    const std::span<std::int32_t> all(raw);
    switch (shapeOf(e)) {
        case Shape::Number:
            // A RowIndex of 0 or more makes the number one element of a larger parameter; a
            // negative one means it is read as a whole.
            ok = e.RowIndex >= 0 ? module.ReadElement(cmd, all, e.RowIndex)
                                 : module.ReadSingle(cmd, all);
            break;
        case Shape::Single:
            // entryCommandWord sets the multi-element flag for a 1 x 1 grid as well, so it is
            // taken off for this read.
            ok = module.ReadSingle(withoutSeveral(cmd), all);
            break;
        case Shape::Vector:
        case Shape::Row:
            ok = module.ReadSingle(cmd, all);
            break;
        case Shape::Column:
            if (e.LoadVerticalVectorWithSingleCommand) {
                ok = module.ReadSingle(cmd, all);
                break;
            }
            // Without the single command each element is fetched alone, so the flag is dropped and
            // the span is one element long.
            for (int r = 0; r < e.RowCount && ok; ++r)
                ok = module.ReadElement(withoutSeveral(cmd), all.subspan(std::size_t(r), 1), r);
            break;
        case Shape::Full:
            for (int r = 0; r < e.RowCount && ok; ++r) {
                // With 4 columns, row 2 starts at element 8 and fills 8 to 11.
                const auto first = std::size_t(r) * std::size_t(e.ColCount);
                ok = module.ReadElement(cmd, all.subspan(first, std::size_t(e.ColCount)), r);
            }
            break;
    }
    return ok ? std::optional(raw) : std::nullopt;
}

// By address, the length of raw sets the number of writes. The other shapes index into it, so it
// must hold at least one value, and for a full grid rows times columns.
bool writeEntry(ProtocolInstance& module, const Entry& e, std::span<const std::int32_t> raw) {
    const std::uint32_t cmd = entryCommandWord(e);
    bool ok = true;
    if (e.ByAddress) {
        for (std::size_t i = 0; i < raw.size() && ok; ++i)
            ok = module.WriteByAddress(cmd, e.Address + int(i) * e.DataLength, raw[i]);
        return ok;
    }
    switch (shapeOf(e)) {
        case Shape::Number:
            return e.RowIndex >= 0 ? module.WriteElement(cmd, e.RowIndex, raw[0])
                                   : module.WriteSingle(cmd, raw[0]);
        case Shape::Single:
            return module.WriteSingle(cmd, raw[0]);
        case Shape::Vector:
        case Shape::Row:
        case Shape::Column:
            if (!e.SingleElementAccess)
                return module.WriteBlock(cmd, raw);
            for (std::size_t i = 0; i < raw.size() && ok; ++i)
                ok = module.WriteElement(cmd, std::int32_t(i), raw[i]);
            return ok;
        case Shape::Full:
            for (int r = 0; r < e.RowCount && ok; ++r) {
                const auto first = std::size_t(r) * std::size_t(e.ColCount);
                const auto row = raw.subspan(first, std::size_t(e.ColCount));
                // A whole row goes out in one call; the loop condition then checks its result
                // before the next row.
                if (!e.SingleElementAccess) {
                    ok = module.WriteRow(cmd, row, r);
                    continue;
                }
                for (int c = 0; c < e.ColCount && ok; ++c)
                    ok = module.WriteMatrixElement(cmd, r, c, row[std::size_t(c)]);
            }
            return ok;
    }
    return false;
}

bool writeMergedNumber(ProtocolInstance& module, const Entry& e, std::int32_t raw) {
    const std::optional<std::vector<std::int32_t>> current = readEntry(module, e);
    if (!current)
        return false;
    // Bits outside the mask come from the module and bits inside it from raw: with 0xAB in the
    // module, mask 0x0F and raw 0x05, the result is 0xA0 | 0x05 = 0xA5.
    const std::int32_t merged = ((*current)[0] & ~e.DataMask) | (raw & e.DataMask);
    return writeEntry(module, e, std::span(&merged, 1));
}

}  // namespace simulator_testing
