// Any bytes as an extra field: keeping and dropping a tag split its complete blocks between
// them, neither result is longer than the field, and every lookup stays inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "zip/archive/ExtraField.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const quint16 tag = quint16(data[0] | data[1] << 8);
    const QByteArray field(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QByteArray kept = zip::KeepExtraTags(field, {tag});
    const QByteArray dropped = zip::DropExtraTags(field, {tag});
    const QByteArray complete = zip::DropExtraTags(field, {});
    if (kept.size() + dropped.size() != complete.size() || complete.size() > field.size())
        std::abort();
    const zip::ExtraTagPosition found = zip::FindExtraTag(field, tag);
    if (found.found && (found.position < 1 || found.position - 1 + found.length > field.size()))
        std::abort();
    const std::optional<QByteArray> block = zip::ExtraBlockData(field, tag);
    if (block && block->size() + 4 > field.size())
        std::abort();
    if (const auto replaced = zip::WithExtraBlock(field, tag, QByteArray(3, 'x')))
        if (replaced->size() > zip::kLargestExtraField)
            std::abort();
    return 0;
}
