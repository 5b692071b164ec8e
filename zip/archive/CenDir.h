#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "zip/archive/HeaderRecord.h"

namespace zip {

class TZACenDir;
class TZACore;
class TZAZipFile;

// A caller's handle on one entry of the directory: looks its record up again on every call, so
// that a handle kept across a load or a replaced archive answers as an entry that is gone
// instead of reaching a freed record.
class TZACentralEntry final : public TZADirEntry {
public:
    TZACentralEntry(std::weak_ptr<TZACenDir*> list, int index, int generation)
        : list_(std::move(list)), index_(index), generation_(generation) {}

    void Renumber(int index, int generation) {
        index_ = index;
        generation_ = generation;
    }
    // The record, or null when the list or the record is gone.
    const TZAIRec* Resolve() const;

    qint64 CompressedSize() const override;
    quint16 CompressionMethod() const override;
    quint32 CRC32() const override;
    quint32 DateTime() const override;
    TZAEncodingOpts Encoded() const override;
    bool Encrypted() const override;
    quint32 ExtFileAttrib() const override;
    QByteArray ExtraField() const override;
    quint16 ExtraFieldLength() const override;
    QString FileComment() const override;
    quint16 FileCommentLen() const override;
    QString FileName() const override;
    quint16 FileNameLength() const override;
    quint16 Flag() const override;
    QByteArray HeaderName() const override;
    quint16 IntFileAttrib() const override;
    qint64 RelOffLocalHdr() const override;
    int StartOnDisk() const override;
    quint32 StatusBits() const override;
    qint64 UncompressedSize() const override;
    quint16 VersionMadeBy() const override;
    quint16 VersionNeeded() const override;

private:
    std::weak_ptr<TZACenDir*> list_;
    int index_;
    int generation_;
};

// The worker's view of the current archive: owns the archive object and hands out one entry
// view per visible entry, folder entries left out while folders are hidden.
class TZACenDir {
public:
    explicit TZACenDir(TZACore& worker);
    virtual ~TZACenDir();
    TZACenDir(const TZACenDir&) = delete;
    TZACenDir& operator=(const TZACenDir&) = delete;

    // The archive object, made empty and attached when there is none.
    TZAZipFile& Archive();
    TZAZipFile* CurrentArchive() const { return archive_.get(); }
    void Attach(std::unique_ptr<TZAZipFile> archive);
    void ReleaseArchive();
    // The archive object with its loaded directory, taken out: none is attached after.
    std::unique_ptr<TZAZipFile> TakeArchive();
    void ClearViews();
    std::shared_ptr<const TZADirEntry> View(int index) const;
    const TZAIRec* ArchiveEntry(int generation, int index) const;
    void SetHideFolders(bool hide);
    void Rebuild();
    void EnsureViews(int count);
    void Renumber();
    void Changed(TZAZipFile& archive, int value, int kind);

    int Count() const { return inUse_; }
    int DirOnlyCount() const { return hiddenFolders_; }
    qint64 EOCOffset() const;
    bool Spanned() const;
    quint32 SFXOffset() const;
    qint64 CentralOffset() const;
    int NumberOfParts() const;
    QByteArray ZipComment() const;
    qint64 FileSize() const;

private:
    bool addView(int index);

    TZACore* worker_;
    std::shared_ptr<TZACenDir*> anchor_;
    std::unique_ptr<TZAZipFile> archive_;
    std::vector<std::shared_ptr<TZACentralEntry>> views_;
    int inUse_ = 0;
    int hiddenFolders_ = 0;
    int generation_ = 0;
    bool hideFolders_ = false;
};

}  // namespace zip
