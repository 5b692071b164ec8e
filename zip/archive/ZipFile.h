#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <utility>
#include <vector>

#include "zip/archive/EndOfCentral.h"
#include "zip/archive/HeaderRecord.h"
#include "zip/archive/NameHash.h"
#include "zip/core/ZipEnums.h"

namespace zip {

class TZACore;
class TZAZipFile;

// Status bits of an archive object.
inline constexpr quint32 zfsStateMask = 7;
inline constexpr quint32 zfsFailed = 8;
inline constexpr quint32 zfsOpening = 64;
inline constexpr quint32 zfsPartCancelled = 128;
inline constexpr quint32 zfsEndValid = 2048;
inline constexpr quint32 zfsLoaded = 4096;
inline constexpr quint32 zfsReadAux = 8192;

// What the archive tells its directory list.
enum ZipFileChange : int {
    kChangeCleared = 1,  // value: the new generation
    kChangeCount = 2,    // value: the number of entries to expect
    kChangeAdded = 3,    // value: the index of the new entry
    kChangeEnded = 6,    // value: the entry count
    kChangeRenumber = 7,
};

// Answer of FindEntry, NextEntry and NextSelected when nothing is left.
inline constexpr int kNotFound = static_cast<int>(0x80000001u);

inline constexpr int kZipIdInputMissing = 11001;
inline constexpr int kZipIdStructureWarning = 10203;
inline constexpr int kZipIdListError = 10202;
inline constexpr int kZipIdSeekReading = 10201;
inline constexpr int kZipIdFileChanged = 11057;
inline constexpr int kZipIdWriteFailed = 11010;
inline constexpr int kZipIdCopyData = 11066;

// How CopyEntry treats a name the target already holds.
enum class DuplicateNames {
    keep,    // a rewrite of an archive's own entries: every record as it is
    refuse,  // a merge: -11309
};

// An open archive: its end records, the central directory as header records in file order, the
// name hash, the self-extractor stub, the selection and the commit that writes a whole archive.
class TZAZipFile : public TZAEOC, public RecordOwner {
public:
    explicit TZAZipFile(TZACore& worker);
    ~TZAZipFile() override;

    int OpenZip(bool quick, bool noLoad);
    int TryOpen(bool quick);
    int LoadDirectory();
    void ClearDirectory();

    // A record read from the directory is freed with the block that holds it (loadedRecords_).
    struct RecordDelete {
        bool onHeap = true;
        void operator()(TZAIRec* record) const;
    };
    using RecordPtr = std::unique_ptr<TZAIRec, RecordDelete>;

    // The central directory in file order, and the name hash over it.
    const std::vector<RecordPtr>& EntryList() const { return entryList_; }
    const TZADirHashList& HashList() const { return hashList_; }
    int EntryCount() const { return static_cast<int>(entryList_.size()); }
    TZAIRec* Entry(int index) const;
    TZAIRec* EntryIfCurrent(int generation, int index) const;
    int AddEntry(std::unique_ptr<TZAIRec> record);
    int Generation() const { return generation_; }
    // Where the last record read from the file ended: past the end record's start when forged
    // lengths made the records run into it.
    qint64 DirectoryEnd() const { return directoryEnd_; }

    // The add and name-encoding options of the operation now running, which a change of an
    // entry's name follows; the archive may have been read under earlier ones.
    void TakeOperationOptions();
    void SetEncodingOpt(TZAEncodingOpts encoding);
    void SetCodePage(int codePage);

    // Lookups; `index` is where the walk starts and where it stopped.
    TZAIRec* FindEntry(const QString& spec, int& index);
    TZAIRec* FindName(const QString& name, int& index);
    TZAIRec* FindOther(const QString& name, int& index, TZAIRec* passOver);
    int NextEntry(int index) const;
    int NextSelected(int index) const;

    // Selection; `how` 0 unselects, 1 selects, anything else toggles.
    void SelectEntry(TZAIRec& record, int how);
    int SelectSpec(const QString& spec, int how);
    int SelectSpecExcept(const QString& spec, const QString& exclude, int how);
    int SelectFiles(const QStringList& include, const QStringList& exclude, QStringList* skipped);
    void UnselectAll();

    // The index of an entry already holding the record's name, else -1 with the record entered.
    int FindDuplicate(TZAIRec& record);
    // -1 enters every entry, 0 those with none of the status bits 4, 8 and 32, another filter
    // those with one of its bits.
    void BuildHash(int filter);

    int Commit(bool zipTime);
    int WriteCentralDirectory();
    // The index of the copy, or a negative message id.
    int CopyEntry(TZAIRec& source, TZAZipFile& archive, DuplicateNames duplicates);
    // The number copied, or the first negative result.
    int CopyEntries(TZAZipFile& source, bool all, DuplicateNames duplicates);
    // 0 or a negative message id; the archive's file must be open for writing.
    qint64 WriteFrom(TZAZipFile& source, bool all, DuplicateNames duplicates);
    int CheckSourceTime(TZAZipFile& source);

    quint32 SFXOffset() const { return sfxOffset_; }
    const QByteArray& Stub() const { return stub_; }
    void SetStub(const QByteArray& stub) { stub_ = stub; }
    void AdoptStub(TZAZipFile& other) { stub_ = std::exchange(other.stub_, {}); }
    bool WriteStub = false;
    // Looks for the parts of a set whatever spExactName says: the name is one the component
    // built itself, never one a caller chose to have taken exactly.
    bool FindParts = false;
    bool SkipDirOnly() const { return skipDirOnly_; }
    const FileSnapshot& OpenTime() const { return openTime_; }
    const QString& FirstPartName() const { return firstPartName_; }

    std::function<void(TZAZipFile& archive, int value, int kind)> OnChange;

    // RecordOwner.
    TZAWorkFile& WorkFile() override { return *this; }
    TZAEncodingOpts EncodeAs() const override { return encodeAs_; }
    TZAEncodingOpts Encoding() const override { return encoding_; }
    int Encoding_CP() const override { return codePage_; }
    TZAAddOpts AddOptions() const override { return addOptions_; }
    void Trace(const QString& text) override;
    bool FindOther(const QString& name, const TZAIRec* record) override;
    qint64 PrefixShift() const override { return localShift_; }

protected:
    // Run at the start of a commit; a negative result ends it.
    virtual int PrepareCommit() { return 0; }
    // The parts of a multi-part set: the move to part n (0, or a negative message id), the
    // second attempt at opening a name that is no whole archive, and the set's numbering.
    virtual int MoveToPart(int part);
    virtual int OpenMultiPart(bool quick, int result);
    virtual void DetectNumberingStyle();

private:
    void notify(int value, int kind);
    // With `prefixReported`, the opening has already warned of bytes before the archive.
    int loadDirectory(bool prefixReported);
    void loadEntries(qint64 fileSize);
    bool matches(const TZAIRec& record, const QString& spec) const;
    void forgetDecodedNames();
    TZAIRec* walk(const QString& spec, int& index, bool hashCheck);

    // Records read from the directory live in one block sized for the directory (more only if
    // it holds more headers than its size announced), freed in one piece with it: one heap
    // allocation per record made opening a large archive spend most of its time in the
    // allocator. Records handed over by AddEntry stay on the heap.
    std::optional<std::pmr::monotonic_buffer_resource> loadedRecords_;
    std::vector<RecordPtr> entryList_;
    TZADirHashList hashList_;
    QByteArray stub_;
    QString firstPartName_;
    FileSnapshot openTime_;
    TZAAddOpts addOptions_;
    TZAEncodingOpts encodeAs_;
    TZAEncodingOpts encoding_;
    int codePage_ = 0;
    int generation_ = 0;
    qint64 localShift_ = 0;
    qint64 directoryEnd_ = 0;
    quint32 sfxOffset_ = 0;
    bool skipDirOnly_ = false;
};

// The archive written when entries are copied into a new one.
class TZAZipCopy : public TZAZipFile {
public:
    using TZAZipFile::TZAZipFile;
};

// An entry copied unchanged from another archive: its local header and compressed data.
class TZACopyRec : public TZAIRec {
public:
    explicit TZACopyRec(TZAZipFile& owner) : TZAIRec(owner), owner_(&owner) {}
    void SetSource(TZAIRec& source, TZAZipFile& archive);
    qint64 Process() override;
    qint64 ProcessSize() override;

private:
    TZAZipFile* owner_;
    TZAIRec* source_ = nullptr;
    TZAZipFile* sourceArchive_ = nullptr;
};

}  // namespace zip
