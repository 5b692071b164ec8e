/*
 * Works out the directory that a program beside a multi-part set carries, both as a size before
 * the set is written and as records afterwards. DetachedExtra and DetachedDirectorySize choose an
 * entry's extra blocks through the same keptLength test, so a change to that test alters the space
 * reserved and the bytes written together. The loader copies a set's entries in SetSpanSource, and
 * PrepareCommit later settles which stub goes in front of them.
 */
#include "zip/multipart/DetachedProgram.h"

#include "zip/archive/ExtraField.h"
#include "zip/component/WAux.h"

namespace zip {

namespace {

// Where a detached program's numbering starts before it knows its set.
constexpr int kUnknownPart = 0xFFFE;
// The fixed part of each ZIP record; names, extra fields and comments come on top.
constexpr qint64 kCentralHeaderSize = 46;
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64RecordSize = 56;
constexpr int kShortestNtfsBlock = 36;

// Each kept block whole, with its 4-byte head.
qint64 keptLength(const QByteArray& field, quint16 tag) {
    const ExtraTagPosition found = FindExtraTag(field, tag);
    // An NTFS block too short to hold its times counts as absent, so callers need only compare
    // with 0.
    if (!found.found || (tag == kTagNtfs && found.length < kShortestNtfsBlock))
        return 0;
    return found.length;
}

}  // namespace

QByteArray DetachedExtra(const QByteArray& field) {
    QByteArray kept;
    for (const quint16 tag : {kTagZip64, kTagUnicodePath, kTagNtfs}) {
        if (keptLength(field, tag) == 0)
            continue;
        if (const std::optional<QByteArray> data = ExtraBlockData(field, tag))
            kept += ExtraBlock(tag, *data);
    }
    return kept;
}

qint64 DetachedDirectorySize(const TZAZipFile& archive) {
    qint64 size = 0;
    bool zip64 = false;
    for (const auto& record : archive.EntryList()) {
        size += kCentralHeaderSize + record->FileNameLength();
        const QByteArray field = record->ExtraField();
        // Such a field has room for a block head at most, so it holds no data to keep.
        if (field.size() <= 4)
            continue;
        for (const quint16 tag : {kTagZip64, kTagUnicodePath, kTagNtfs})
            size += keptLength(field, tag);
        zip64 = zip64 || keptLength(field, kTagZip64) > 0;
    }
    // Three entries with 10-byte names and no extra field come to 3 * (46 + 10) + 22 = 190 bytes.
    // One Zip64 block in any entry adds the Zip64 record and its locator once.
    if (!zip64)
        return size + kEndRecordSize;
    const qint64 record = archive.Z64RecordSize > 0 ? archive.Z64RecordSize : kZip64RecordSize;
    return size + record + kZip64LocatorSize + kEndRecordSize;
}

TZALoader::TZALoader(TZAWAux& worker) : TZAZipFile(worker), worker_(worker) {
    SetDiskNumber(kUnknownPart);
}

void TZALoader::SetSpanSource(TZAZipFile& source) {
    // The same set given twice is not read again, so entries added to it in between are not picked
    // up.
    if (&source == source_)
        return;
    source_ = &source;
    ClearDirectory();
    for (const auto& from : source.EntryList()) {
        auto record = std::make_unique<TZAIRec>(*this);
        record->AssignListing(*from, DetachedExtra(from->ExtraField()));
        // The versions stay those of the set's own headers.
        record->SetStatusBit(zsbLocalDone);
        AddEntry(std::move(record));
    }
    SetDiskNumber(source.DiskNumber() + 1);
}

int TZALoader::PrepareCommit() {
    const int inherited = TZAZipFile::PrepareCommit();
    if (inherited < 0)
        return inherited;
    if (source_ != nullptr)
        SetFileDateStamp(source_->FileDateStamp());
    // The set's own program, when it brought one, stays the program in front of its directory.
    if (Stub().isEmpty() && source_ != nullptr)
        SetStub(source_->Stub());
    // The worker's prepared stub is the last choice, after the loader's own and the set's.
    if (Stub().isEmpty()) {
        QByteArray stub;
        const int taken = worker_.TakePreparedStub(stub);
        if (taken < 0)
            return taken;
        SetStub(stub);
    }
    WriteStub = true;
    return 0;
}

}  // namespace zip
