/*
 * Turns the text printed by `zipinfo -v` into a ZipinfoListing with regular expressions. The
 * archive's totals are searched for in the whole output, and one that is not found becomes -1. The
 * lines are then walked in order: a heading makes its entry the current one, and the tag and field
 * lines after it are stored there.
 */
#include "tests/zip/interop/ZipinfoListing.h"

#include <QRegularExpression>

namespace testing_support {

namespace {

qint64 firstNumber(const QString& text, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

ZipinfoListing parseZipinfo(const QString& output) {
    static const QRegularExpression total(QStringLiteral("central directory contains (\\d+) entr"));
    static const QRegularExpression size(QStringLiteral("central directory is (\\d+) \\("));
    static const QRegularExpression offset(
        QStringLiteral("offset in bytes from the beginning of the zipfile\\s+is (\\d+) \\("));
    static const QRegularExpression entryStart(QStringLiteral("^Central directory entry #(\\d+):"));
    static const QRegularExpression field(QStringLiteral("^  ([^:]+?):\\s+(\\S.*)$"));
    static const QRegularExpression tag(QStringLiteral("A subfield with ID 0x([0-9a-fA-F]{4})"));

    ZipinfoListing listing;
    listing.totalEntries = firstNumber(output, total);
    listing.centralSize = firstNumber(output, size);
    listing.centralOffset = firstNumber(output, offset);
    ZipinfoListing::Entry* entry = nullptr;
    for (const QString& line : output.split(u'\n')) {
        if (const auto start = entryStart.match(line); start.hasMatch()) {
            // Heading #1 goes under key 0. The pointer stays valid as more entries are added,
            // since a std::map does not move its elements.
            entry = &listing.entries[start.captured(1).toInt() - 1];
            continue;
        }
        // Lines before the first heading describe the archive, not an entry.
        if (!entry)
            continue;
        if (const auto found = tag.match(line); found.hasMatch())
            entry->extraTags << found.captured(1).toInt(nullptr, 16);
        else if (const auto pair = field.match(line); pair.hasMatch())
            entry->fields.insert(pair.captured(1).trimmed(), pair.captured(2).trimmed());
    }
    return listing;
}

}  // namespace testing_support
