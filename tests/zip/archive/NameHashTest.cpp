/*
 * Tests the hash list that maps entry names to header records: how many buckets it takes, what Add
 * answers for a name already present, and which spellings Find accepts. The fixture owns the
 * records and the list works with pointers to them, so they have to stay in place while the list
 * is in use.
 */
#include "zip/archive/NameHash.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/zip/RecordOwnerDouble.h"
#include "zip/archive/HeaderRecord.h"

namespace {

using namespace zip;
using testing_support::RecordOwnerDouble;

class NameHashList : public ::testing::Test {
protected:
    TZAIRec* record(const QString& name) {
        // A deque keeps its elements in place when it grows at the end, so pointers handed out
        // earlier stay valid.
        records.emplace_back(owner);
        EXPECT_EQ(records.back().SetNameAndComment(name, {}), 0);
        return &records.back();
    }

    RecordOwnerDouble owner;
    std::deque<TZAIRec> records;
    TZADirHashList hash;
};

TEST_F(NameHashList, BucketCountsFollowTheExpectedEntries) {
    // Up to 11999 expected entries the count is at least as large as the number asked for; from
    // 12000 on it is smaller, for example 10243 buckets for 12289 entries.
    const struct {
        int expected;
        int buckets;
    } rows[] = {{0, 61},        {10, 61},       {61, 61},       {62, 131},
                {1000, 1031},   {11999, 12289}, {12000, 10243}, {12289, 10243},
                {12290, 12289}, {65537, 40961}, {100000, 65537}};
    for (const auto& row : rows) {
        hash.SizeFor(row.expected);
        EXPECT_EQ(hash.BucketCount(), row.buckets) << row.expected;
    }
    // With no buckets at all, Find has to answer null instead of looking into one.
    hash.SetSize(0);
    EXPECT_EQ(hash.BucketCount(), 0);
    EXPECT_TRUE(hash.IsEmpty());
    EXPECT_EQ(hash.Find(QStringLiteral("a.txt")), nullptr);
    hash.SetSize(5);
    EXPECT_EQ(hash.BucketCount(), 61);
    hash.SetSize(70000);
    EXPECT_EQ(hash.BucketCount(), 65537);
}

TEST_F(NameHashList, AddKeepsTheFirstOfEqualNames) {
    TZAIRec* first = record(QStringLiteral("dir\\file.txt"));
    EXPECT_EQ(hash.Add(first), nullptr);
    // Nothing sized this list beforehand, so the first Add picked the 1283 buckets itself.
    EXPECT_EQ(hash.BucketCount(), 1283);
    EXPECT_EQ(hash.Add(record(QStringLiteral("dir/file.txt"))), first);
    // Another case hashes apart, so the hash never reports it as the same name.
    TZAIRec* upper = record(QStringLiteral("DIR\\file.txt"));
    EXPECT_EQ(hash.Add(upper), nullptr);
    EXPECT_EQ(hash.Find(QStringLiteral("DIR\\file.txt")), upper);
}

TEST_F(NameHashList, FindTakesEitherSlash) {
    TZAIRec* entry = record(QStringLiteral("dir\\file.txt"));
    hash.Add(entry);
    const struct {
        QString name;
        TZAIRec* found;
    } rows[] = {
        {QStringLiteral("dir/file.txt"), entry},
        {QStringLiteral("dir\\file.txt"), entry},
        {QStringLiteral("DIR\\file.txt"), nullptr},
        {QStringLiteral("dir\\file.tx"), nullptr},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hash.Find(row.name), row.found) << row.name.toStdString();
}

TEST_F(NameHashList, ManyEntriesShareFewBuckets) {
    // 5000 names in 61 buckets make about 82 per bucket, so lookups depend on telling colliding
    // names apart.
    hash.SetSize(61);
    std::vector<TZAIRec*> added;
    for (int i = 0; i < 5000; ++i) {
        added.push_back(record(QStringLiteral("d%1/f%2.txt").arg(i % 7).arg(i)));
        ASSERT_EQ(hash.Add(added.back()), nullptr);
    }
    for (int i = 0; i < 5000; i += 97)
        EXPECT_EQ(hash.Find(QStringLiteral("d%1\\f%2.txt").arg(i % 7).arg(i)), added[i]);
    hash.Clear();
    EXPECT_EQ(hash.Find(QStringLiteral("d0\\f0.txt")), nullptr);
}

}  // namespace
