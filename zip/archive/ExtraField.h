#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <initializer_list>
#include <optional>

// The blocks of an entry's extra field: tag (2), data size (2), data. A block whose data runs
// past the end of the field ends every walk, and is never copied.
namespace zip {

inline constexpr quint16 kTagZip64 = 0x0001;
inline constexpr quint16 kTagNtfs = 0x000A;
inline constexpr quint16 kTagUnicodePath = 0x7075;
inline constexpr quint16 kTagUnicodeComment = 0x6375;
inline constexpr qsizetype kLargestExtraField = 65535;

struct ExtraTagPosition {
    bool found = false;
    int position = 0;  // 1-based start of the block
    int length = 0;    // the block's length with its 4-byte head
};

// Looks at a block start only while at least 6 bytes remain from it.
ExtraTagPosition FindExtraTag(const QByteArray& field, quint16 tag);
// The data of the first block with the tag, looking while at least 5 bytes remain.
std::optional<QByteArray> ExtraBlockData(const QByteArray& field, quint16 tag);
// Whole blocks in their order, with or without the tags; empty for a field under 4 bytes.
QByteArray KeepExtraTags(const QByteArray& field, std::initializer_list<quint16> tags);
QByteArray DropExtraTags(const QByteArray& field, std::initializer_list<quint16> tags);
QByteArray ExtraBlock(quint16 tag, const QByteArray& data);
// The block (tag, data) first, then the field without its old block of that tag; empty data
// only removes it. Nothing when the field would reach 65536 bytes.
std::optional<QByteArray> WithExtraBlock(const QByteArray& field, quint16 tag,
                                         const QByteArray& data);

}  // namespace zip
