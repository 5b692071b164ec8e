/*
 * Chained hash table over entry records, kept in two vectors: the bucket heads and one pool of
 * nodes linked by index. Add and Find both pick a bucket from the name's hash and hand it to one
 * shared walk, which compares names only after the hashes agree. An unbuilt table has no buckets,
 * so Find answers null and Add builds a default one first. Building or resizing empties the table,
 * so sizing has to come before the records are entered.
 */
#include "zip/archive/NameHash.h"

#include <algorithm>
#include <array>

#include "zip/archive/HeaderRecord.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/text/EntryNames.h"

namespace zip {

namespace {

constexpr int kDefaultBuckets = 1283;
constexpr int kFewestBuckets = 61;
constexpr int kMostBuckets = 65537;
constexpr int kLargeArchive = 12000;
constexpr std::array<int, 30> kBucketCounts = {
    61,    131,   257,   389,   521,   641,   769,   1031,  1283,  1543,
    2053,  2579,  3593,  4099,  5147,  6151,  7177,  8209,  10243, 12289,
    14341, 16411, 18433, 20483, 22521, 24593, 28687, 32771, 40961, 65537};

bool sameName(const QString& a, const QString& b) {
    return engine::CompareNames(
               std::u16string_view(reinterpret_cast<const char16_t*>(a.utf16()), a.size()),
               std::u16string_view(reinterpret_cast<const char16_t*>(b.utf16()), b.size())) == 0;
}

}  // namespace

// With `last` given, a walk without a match leaves the index of the chain's tail there, or leaves
// it untouched for an empty chain. The record's present hash is checked besides the stored one, so
// a record renamed since it was entered is no longer found under its old name.
TZAIRec* TZADirHashList::walk(int bucket, quint32 hash, const QString* name, const TZAIRec* record,
                              int* last) const {
    for (int at = buckets_[bucket]; at >= 0; at = nodes_[at].next) {
        TZAIRec* held = nodes_[at].record;
        if (nodes_[at].hash == hash && held->Hash() == hash &&
            sameName(held->FileName(), name ? *name : record->FileName()))
            return held;
        if (last)
            *last = at;
    }
    return nullptr;
}

TZAIRec* TZADirHashList::Add(TZAIRec* record) {
    if (buckets_.empty())
        SetSize(kDefaultBuckets);
    const quint32 hash = record->Hash();
    const int bucket = static_cast<int>(hash % buckets_.size());
    int last = -1;
    if (TZAIRec* holder = walk(bucket, hash, nullptr, record, &last))
        return holder;
    // Links are indexes, not pointers, so they stay valid when the vector grows and moves its
    // nodes.
    nodes_.push_back({-1, hash, record});
    const int added = static_cast<int>(nodes_.size()) - 1;
    (last < 0 ? buckets_[bucket] : nodes_[last].next) = added;
    return nullptr;
}

TZAIRec* TZADirHashList::Find(const QString& name) const {
    if (buckets_.empty())
        return nullptr;
    // Stored names are decoded with "\": a name given with "/" must hash the same.
    QString decoded = name;
    decoded.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const quint32 hash = NameHash(decoded);
    return walk(static_cast<int>(hash % buckets_.size()), hash, &decoded, nullptr, nullptr);
}

void TZADirHashList::SetSize(int buckets) {
    Clear();
    if (buckets == 0)
        return;
    buckets_.assign(std::clamp(buckets, kFewestBuckets, kMostBuckets), -1);
}

void TZADirHashList::SizeFor(int expected) {
    // Below 12000 the table is the next listed size up, so 1000 entries get 1031 buckets. From
    // 12000 on it is the listed size below, so 20000 entries get 18433 and chains grow slightly
    // longer. Past the end of the list the maximum stays.
    int buckets = kMostBuckets;
    if (expected < kLargeArchive) {
        buckets = *std::lower_bound(kBucketCounts.begin(), kBucketCounts.end(), expected);
    } else {
        const auto above = std::lower_bound(kBucketCounts.begin(), kBucketCounts.end(), expected);
        if (above != kBucketCounts.end())
            buckets = *(above - 1);
    }
    SetSize(buckets);
    nodes_.reserve(static_cast<std::size_t>(std::max(expected, 0)));
}

void TZADirHashList::Clear() {
    buckets_.clear();
    nodes_.clear();
}

}  // namespace zip
