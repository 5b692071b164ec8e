#pragma once

#include <QString>
#include <vector>

namespace zip {

class TZAIRec;

// The entries of an open archive by name: finds a plain name without walking the directory and
// tells a second entry of the same name. Holds the records, never owns them.
class TZADirHashList {
public:
    // The record already holding the name, or null when `record` was entered.
    TZAIRec* Add(TZAIRec* record);
    TZAIRec* Find(const QString& name) const;
    // 0 leaves the hash unbuilt; otherwise between 61 and 65537 buckets.
    void SetSize(int buckets);
    // Buckets for about `expected` entries.
    void SizeFor(int expected);
    void Clear();
    int BucketCount() const { return static_cast<int>(buckets_.size()); }
    bool IsEmpty() const { return buckets_.empty(); }

private:
    // The hash the record had when entered, so that a walk passes over other names without
    // reaching into their records.
    struct Node {
        int next;
        quint32 hash;
        TZAIRec* record;
    };

    // `name` is the record's own when null: names are compared only when hashes agree.
    TZAIRec* walk(int bucket, quint32 hash, const QString* name, const TZAIRec* record,
                  int* last) const;

    std::vector<int> buckets_;  // the first node of each chain, -1 for none
    std::vector<Node> nodes_;   // all chains' nodes, linked by index
};

}  // namespace zip
