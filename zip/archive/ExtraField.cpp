/*
 * Finds, filters and builds the tagged blocks of an extra field. The lookups and filters go
 * through walkBlocks, which hands whole blocks to a callback by offset and length, so a block
 * running past the end stops them alike. WithExtraBlock joins the pieces: it builds the new block,
 * cuts out the old one and checks the final size. The field passed in stays as it was; results are
 * new arrays.
 */
#include "zip/archive/ExtraField.h"

#include <algorithm>

#include "zip/archive/RecordBytes.h"

namespace zip {

namespace {

// Calls `visit(tag, start, length)` for each whole block whose start leaves at least `least`
// bytes; stops at the first that runs past the end, or when `visit` answers false.
template <class Visit>
void walkBlocks(const QByteArray& field, qsizetype least, Visit visit) {
    qsizetype at = 0;
    while (field.size() - at >= least) {
        // Reading the size at offset 2 takes 4 bytes, which the 5 or 6 asked for by the callers
        // ensure. The 4 added for the head keeps the walk moving past a block without data.
        const qsizetype length = 4 + qsizetype{u16(field, at + 2)};
        if (at + length > field.size())
            return;
        if (!visit(u16(field, at), at, length))
            return;
        at += length;
    }
}

QByteArray filterTags(const QByteArray& field, std::initializer_list<quint16> tags, bool keep) {
    QByteArray result;
    if (field.size() < 4)
        return result;
    walkBlocks(field, 5, [&](quint16 tag, qsizetype at, qsizetype length) {
        if ((std::find(tags.begin(), tags.end(), tag) != tags.end()) == keep)
            result += field.mid(at, length);
        return true;
    });
    return result;
}

}  // namespace

ExtraTagPosition FindExtraTag(const QByteArray& field, quint16 tag) {
    ExtraTagPosition found;
    walkBlocks(field, 6, [&](quint16 blockTag, qsizetype at, qsizetype length) {
        if (blockTag != tag)
            return true;
        found = {true, static_cast<int>(at + 1), static_cast<int>(length)};
        return false;
    });
    return found;
}

std::optional<QByteArray> ExtraBlockData(const QByteArray& field, quint16 tag) {
    std::optional<QByteArray> data;
    walkBlocks(field, 5, [&](quint16 blockTag, qsizetype at, qsizetype length) {
        if (blockTag != tag)
            return true;
        data = field.mid(at + 4, length - 4);
        return false;
    });
    return data;
}

QByteArray KeepExtraTags(const QByteArray& field, std::initializer_list<quint16> tags) {
    return filterTags(field, tags, true);
}

QByteArray DropExtraTags(const QByteArray& field, std::initializer_list<quint16> tags) {
    return filterTags(field, tags, false);
}

QByteArray ExtraBlock(quint16 tag, const QByteArray& data) {
    QByteArray block;
    put16(block, tag);
    put16(block, static_cast<quint32>(data.size()));
    return block + data;
}

std::optional<QByteArray> WithExtraBlock(const QByteArray& field, quint16 tag,
                                         const QByteArray& data) {
    QByteArray result = data.isEmpty() ? QByteArray() : ExtraBlock(tag, data);
    const ExtraTagPosition old = FindExtraTag(field, tag);
    // The position is 1-based: a block at offset 12 has position 13, so left(12) keeps what
    // precedes it. Only the first block of the tag goes; a second one stays.
    if (old.found)
        result += field.left(old.position - 1) + field.mid(old.position - 1 + old.length);
    else
        result += field;
    // The 16-bit size in the block has wrapped for data above 65535 bytes, but such a result is
    // refused here.
    if (result.size() > kLargestExtraField || data.size() > 0xFFFF)
        return std::nullopt;
    return result;
}

}  // namespace zip
