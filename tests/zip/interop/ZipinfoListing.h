#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <map>

namespace testing_support {

// What `zipinfo -v` says of an archive: the end of its central directory and, per listed entry,
// each "name: value" line and the extra-field tags it walked, in their order.
struct ZipinfoListing {
    struct Entry {
        QMap<QString, QString> fields;
        QList<int> extraTags;
    };

    qint64 totalEntries = -1;
    qint64 centralSize = -1;
    qint64 centralOffset = -1;
    // By the entry's index in the central directory, counted from 0.
    std::map<int, Entry> entries;
};

ZipinfoListing parseZipinfo(const QString& output);

}  // namespace testing_support
