/*
 * Opens an archive, loads its central directory into a list of records, and finds and selects
 * entries in that list. Opening checks the end record first, turns to a multi-part set if that
 * fails, and then reads the headers one by one. A hash list of plain pointers to the records
 * speeds up lookups by exact name; it may be empty, and searches then walk the list. Loaded
 * records share one block of memory while added ones are on the heap, so each carries the way it
 * must be destroyed. Indexes handed out earlier are tied to a generation number that changes with
 * each load.
 */
#include "zip/archive/ZipFile.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

#include "zip/archive/RecordBytes.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/TZACore.h"
#include "zip/files/FileProbes.h"
#include "zip/text/EntryNames.h"

namespace zip {

namespace {

constexpr int kIdLoadingDirectory = 11409;
constexpr qint64 kEndSize = 22;
constexpr qint64 kSmallestCentral = 46;
// A stub kind above this makes TryOpen go on with the archive name that the stub check returned.
constexpr int kStubForSeparateSet = 2047;
constexpr int kStubWithArchive = 16;

// A name without wildcards or the "|" that joins several specs can be looked up by its hash.
bool isPlainName(const QString& spec) {
    return !spec.contains(QLatin1Char('*')) && !spec.contains(QLatin1Char('?')) &&
           !spec.contains(QLatin1Char('|'));
}

// Stored names are decoded with "\": a plain name given with "/" must hash the same.
quint32 hashOfSpec(const QString& spec) {
    QString decoded = spec;
    decoded.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return NameHash(decoded);
}

}  // namespace

// The options are copied, so a later change in the worker does not reach this archive by itself.
TZAZipFile::TZAZipFile(TZACore& worker)
    : TZAEOC(worker),
      addOptions_(worker.AddOptions()),
      encodeAs_(worker.EncodeAs()),
      encoding_(worker.Encoding()),
      codePage_(worker.CodePage()),
      skipDirOnly_(worker.IncludeDirOnly()) {}

TZAZipFile::~TZAZipFile() {
    OnChange = nullptr;
    ClearDirectory();
}

void TZAZipFile::notify(int value, int kind) {
    if (OnChange)
        OnChange(*this, value, kind);
}

void TZAZipFile::Trace(const QString& text) {
    Worker().TraceMessage(text);
}

// Returns a negative message id, or the bits from the end record check. A quick open stops before
// the directory is loaded.
int TZAZipFile::OpenZip(bool quick, bool noLoad) {
    SetStatus((Status() & ~zfsStateMask) | zfsOpening);
    int result = -kZipIdInputMissing;
    if (Drive().IsNotFloppy() || Drive().HasMedia(false))
        result = TryOpen(quick);
    if (result >= 0) {
        TakeSnapshot();
        // CheckSourceTime compares the file with this later to tell whether it changed since
        // opening.
        openTime_ = Snapshot();
        DetectNumberingStyle();
        if (!quick && !noLoad) {
            // Has to be set before loading, which refuses to run without it.
            SetStatus(Status() | zfsEndValid);
            if (result & eocBadComment)
                Worker().ReportId(kZipIdCommentRead, true);
            if (result & eocPrefixed)
                Worker().ReportId(kZipIdStructureWarning, true);
            const int loaded = loadDirectory((result & eocPrefixed) != 0);
            // Success keeps the end record bits as the result; only a failure replaces them.
            if (loaded != 0)
                result = loaded;
            else
                SetStatus(Status() | zfsLoaded | zfsReadAux);
        }
    }
    if (Worker().Verbosity() >= 2)
        TraceLine(QStringLiteral("Open = ") +
                  (result < 0 ? TZACore::LoadMessage(-result) : QString::number(result)));
    return result;
}

int TZAZipFile::TryOpen(bool quick) {
    // Kept because opening a set can change the current file name.
    firstPartName_ = FileName();
    int result = CheckEOC(quick);
    int stubKind = 0;
    QString stubArchive;
    if (result >= 0 && ArchiveKind() == 3) {
        stub_.clear();
        qint64 stubLength = 0;
        stubKind = CheckSFXStub(FileName(), stubArchive, stubLength);
        // The length is held to the file's size before memory is set aside: a stub said to be 5000
        // bytes in a 3000-byte file is not read.
        if (stubKind > kStubWithArchive && stubLength >= 1 && stubLength <= FileSize()) {
            QByteArray stub(stubLength, '\0');
            if (Seek(0, 0) == 0 && Read(stub.data(), stubLength) == stubLength)
                stub_ = stub;
        }
    }
    if (FindParts || !Worker().SpanOptions().contains(TZASpanOptsEnum::spExactName)) {
        if (result >= 0 && stubKind > kStubForSeparateSet) {
            Close();
            SetFileName(QFileInfo(firstPartName_).path() + QLatin1Char('/') + stubArchive);
            result = -kZipIdInputMissing;
        }
        // Tried after any failure, not just a missing file, as a name may stand for a whole set.
        if (result < 0)
            result = OpenMultiPart(quick, result);
    }
    return result;
}

int TZAZipFile::LoadDirectory() {
    return loadDirectory(false);
}

// Needs an open file whose end record was accepted. Returns 0 or a negative message id for early
// failures; errors while reading headers are thrown.
int TZAZipFile::loadDirectory(bool prefixReported) {
    if (!IsOpen())
        return -kZipIdCannotOpen;
    if (!(Status() & zfsEndValid))
        return -kZipIdListError;
    ClearDirectory();
    // From here on EntryIfCurrent returns null for indexes given out under the earlier number.
    generation_ = Worker().NextDirGeneration();
    notify(generation_, kChangeCleared);

    bool loaded = false;
    const qint64 endOffset = CentralOffset;
    qint64 expected = CentralOffset;
    qint64 from = CentralOffset;
    localShift_ = 0;
    try {
        qint64 fileSize = FileSize();
        // When the directory begins on another part, this part's size says nothing about its
        // place, so the stored offset stands as expected.
        if (CentralDiskNo != DiskNumber()) {
            const int moved = MoveToPart(CentralDiskNo);
            if (moved < 0) {
                SetFileName(QString());
                sfxOffset_ = 0;
                return moved;
            }
            fileSize = FileSize();
        } else if (Zip64EndOffset() >= 0) {
            expected = Zip64EndOffset() - CentralSize;
        } else {
            // The place if the directory lies right before the end record: a file of 1000 bytes
            // with a 200-byte directory and a 10-byte comment gives 1000 - 200 - 10 - 22 = 768.
            expected = fileSize - CentralSize - CommentLength() - kEndSize;
        }
        sfxOffset_ = expected >= 0 && expected <= 0xFFFFFFFFLL ? static_cast<quint32>(expected) : 0;
        // The Zip64 end record shows the same prefix, already reported by the opening.
        if (CentralOffset != expected && !prefixReported)
            Worker().ReportId(kZipIdStructureWarning, true);

        SeekCheck(CentralOffset, 0, kZipIdSeekReading);
        char signature[4];
        if (Read(signature, 4) != 4)
            throw EZipArchiver::fromId(kZipIdCentralReadError, true);
        // No header at the stored offset means that the offsets do not count the data in front of
        // the archive. With 668 stored and 768 expected, reading starts at 768 and localShift_ is
        // 100.
        if (qFromLittleEndian<quint32>(signature) != kCentralSignature) {
            from = expected;
            localShift_ = expected - CentralOffset;
        }
        SeekCheck(from, 0, kZipIdSeekReading);
        loadEntries(fileSize);
        loaded = true;
    } catch (...) {
        ReportProgress(3, 0, 0, QString());
        // The name is cleared so that a half-loaded directory is not taken for that of the file,
        // and the error goes on to the caller.
        SetFileName(QString());
        sfxOffset_ = 0;
        localShift_ = 0;
        throw;
    }
    ReportProgress(3, 0, 0, QString());
    if (loaded) {
        SetStatus((Status() & ~zfsStateMask) | zfsLoaded);
        CentralOffset = from;
        // loadEntries has lowered sfxOffset_ to the smallest local header offset. If that is 0,
        // with 668 stored and 768 expected, the result is 100, the length of the data in front.
        sfxOffset_ += static_cast<quint32>(expected - endOffset);
    }
    notify(EntryCount(), kChangeEnded);
    return 0;
}

void TZAZipFile::loadEntries(qint64 fileSize) {
    ReportProgress(4, kIdLoadingDirectory, TotalEntries, QString());
    // A forged count or size must not set memory aside before a single header has been read:
    // no more headers than the file has room for.
    const qint64 room = std::min(CentralSize, fileSize) / kSmallestCentral + 1;
    // A directory of 460 bytes has room for 460 / 46 + 1 = 11, so a stated count of 60000 reserves
    // just 11.
    const int expectedEntries = static_cast<int>(std::min<qint64>(TotalEntries, room));
    entryList_.reserve(static_cast<std::size_t>(std::max(expectedEntries, 0)));
    notify(expectedEntries, kChangeCount);
    hashList_.SizeFor(expectedEntries);
    loadedRecords_.emplace(sizeof(TZAIRec) *
                           static_cast<std::size_t>(std::max(expectedEntries, 1)));
    const QString loading = TZACore::LoadMessage(kIdLoadingDirectory);
    const quint32 total = static_cast<quint32>(TotalEntries);
    bool nulNameWarned = false;
    // Runs to the stated count, not the capped one; if the headers run out first, the failed read
    // throws.
    for (quint32 i = 0; i < total; ++i) {
        void* room = loadedRecords_->allocate(sizeof(TZAIRec), alignof(TZAIRec));
        // Built in the shared block, so its deleter may only run the destructor and must not free
        // the memory.
        RecordPtr record(new (room) TZAIRec(*this), RecordDelete{false});
        const int read = record->Read();
        if (read < 0)
            throw EZipArchiver::fromId(-read, true);
        if (read > 0)
            Zip64 = true;
        if (static_cast<quint64>(record->RelOffLocalHdr()) < static_cast<quint64>(sfxOffset_))
            sfxOffset_ = static_cast<quint32>(record->RelOffLocalHdr());
        // Listed by the name before its NUL, the entry could stand for the entry of that name,
        // and the engine could not be asked for it apart from that one: it is left out, as the
        // engine leaves it out, and the other entries read.
        if (record->NameHoldsNul()) {
            if (!nulNameWarned)
                Worker().ReportId(kZipIdStructureWarning, true);
            nulNameWarned = true;
        } else {
            // Taken before the move, which leaves `record` empty.
            TZAIRec* added = record.get();
            entryList_.push_back(std::move(record));
            hashList_.Add(added);
            notify(EntryCount() - 1, kChangeAdded);
        }
        ReportProgress(2, kIdLoadingDirectory, 1, loading);
        Worker().CheckCancel();
    }
    directoryEnd_ = Position();
}

void TZAZipFile::RecordDelete::operator()(TZAIRec* record) const {
    if (onHeap)
        delete record;
    else
        record->~TZAIRec();
}

void TZAZipFile::ClearDirectory() {
    // The order matters: the hash points at the records and the loaded records live in the block,
    // so the block goes last.
    hashList_.Clear();
    entryList_.clear();
    loadedRecords_.reset();
    directoryEnd_ = 0;
}

// Gives null for an index out of range, so callers can pass one without checking it first.
TZAIRec* TZAZipFile::Entry(int index) const {
    if (index < 0 || index >= EntryCount())
        return nullptr;
    return entryList_[static_cast<std::size_t>(index)].get();
}

TZAIRec* TZAZipFile::EntryIfCurrent(int generation, int index) const {
    return generation == generation_ ? Entry(index) : nullptr;
}

int TZAZipFile::AddEntry(std::unique_ptr<TZAIRec> record) {
    TZAIRec* added = record.get();
    entryList_.emplace_back(record.release(), RecordDelete{true});
    // An empty hash stays empty: holding just this record, it would look complete and hide the
    // others from FindEntry.
    if (!hashList_.IsEmpty())
        hashList_.Add(added);
    return EntryCount() - 1;
}

void TZAZipFile::TakeOperationOptions() {
    addOptions_ = Worker().AddOptions();
    encodeAs_ = Worker().EncodeAs();
}

// The stored bytes stay as they are: only how they read changes, so each record decodes its
// name again on next use and the hash, keyed by decoded names, is built again when needed.
void TZAZipFile::forgetDecodedNames() {
    for (auto& record : entryList_)
        record->ForgetDecodedName();
    hashList_.Clear();
}

void TZAZipFile::SetEncodingOpt(TZAEncodingOpts encoding) {
    if (encoding == encoding_)
        return;
    forgetDecodedNames();
    encoding_ = encoding;
}

void TZAZipFile::SetCodePage(int codePage) {
    if (codePage == codePage_)
        return;
    forgetDecodedNames();
    codePage_ = codePage;
}

// An entry marked to be ignored matches nothing, which FindOther uses to pass over a record.
bool TZAZipFile::matches(const TZAIRec& record, const QString& spec) const {
    return !record.TestStatusBit(zsbIgnore) && TZACore::SpecMatch(spec, record.FileName());
}

// Searches after `index` and moves it to the hit, so repeated calls step through the matches; -1
// starts at the first entry. The hash only rules entries out, and the name is still compared.
TZAIRec* TZAZipFile::walk(const QString& spec, int& index, bool hashCheck) {
    const quint32 hash = hashCheck ? hashOfSpec(spec) : 0;
    for (int at = NextEntry(index); at != kNotFound; at = NextEntry(at)) {
        TZAIRec* record = Entry(at);
        if (hashCheck && record->Hash() != hash)
            continue;
        if (matches(*record, spec)) {
            index = at;
            return record;
        }
    }
    index = kNotFound;
    return nullptr;
}

TZAIRec* TZAZipFile::FindEntry(const QString& spec, int& index) {
    if (spec.isEmpty()) {
        index = kNotFound;
        return nullptr;
    }
    const bool plain = isPlainName(spec);
    // The hash answers only a first lookup, as it cannot continue after an index. This path leaves
    // `index` unchanged, even on a hit.
    if (plain && index < 0 && !hashList_.IsEmpty()) {
        TZAIRec* found = hashList_.Find(spec);
        // The held entry is ignored, but another of the same name may not be, so the walk goes on
        // to look for it.
        if (!found || !found->TestStatusBit(zsbIgnore))
            return found;
    }
    return walk(spec, index, plain);
}

TZAIRec* TZAZipFile::FindName(const QString& name, int& index) {
    return walk(name, index, false);
}

TZAIRec* TZAZipFile::FindOther(const QString& name, int& index, TZAIRec* passOver) {
    // Remembers whether the mark is set here, so that a record already ignored by someone else
    // stays so afterwards.
    const bool marked = passOver && !passOver->TestStatusBit(zsbIgnore);
    if (marked)
        passOver->SetStatusBit(zsbIgnore);
    TZAIRec* found = FindName(name, index);
    if (marked)
        passOver->ClearStatusBit(zsbIgnore);
    return found;
}

bool TZAZipFile::FindOther(const QString& name, const TZAIRec* record) {
    int index = -1;
    // The record is changed only during the search; its mark is back as it was on return.
    return FindOther(name, index, const_cast<TZAIRec*>(record)) != nullptr;
}

int TZAZipFile::NextEntry(int index) const {
    if (index < -1)
        return kNotFound;
    for (int at = index + 1; at < EntryCount(); ++at) {
        if (!skipDirOnly_ || !Entry(at)->TestStatusBit(zsbDirOnly))
            return at;
    }
    return kNotFound;
}

int TZAZipFile::NextSelected(int index) const {
    for (int at = NextEntry(index); at != kNotFound; at = NextEntry(at)) {
        const TZAIRec* record = Entry(at);
        // Bit 4 rules out a selected entry here, as it does in BuildHash with filter 0.
        if (record->TestStatusBit(zsbSelected) && !record->TestStatusBit(4))
            return at;
    }
    return kNotFound;
}

void TZAZipFile::SelectEntry(TZAIRec& record, int how) {
    record.Select(how);
}

int TZAZipFile::SelectSpec(const QString& spec, int how) {
    return SelectSpecExcept(spec, QString(), how);
}

int TZAZipFile::SelectSpecExcept(const QString& spec, const QString& exclude, int how) {
    // Returns whether the entry was taken, so excluded ones do not count.
    const auto apply = [&](TZAIRec& record) {
        if (!exclude.isEmpty() && TZACore::SpecMatch(exclude, record.FileName()))
            return false;
        SelectEntry(record, how);
        if (record.TestStatusBit(zsbSelected))
            record.SelectionText.clear();
        return true;
    };
    int count = 0;
    if (spec.isEmpty() || spec == QStringLiteral("*.*") || spec == QStringLiteral("*")) {
        // Visits the list directly, so directory-only and ignored entries are included, unlike in
        // the search below.
        for (auto& record : entryList_)
            count += apply(*record) ? 1 : 0;
        return count;
    }
    const bool plain = isPlainName(spec);
    int index = -1;
    while (TZAIRec* record = FindEntry(spec, index)) {
        count += apply(*record) ? 1 : 0;
        // Needed for the loop to end: the hash path of FindEntry leaves `index` at -1 and would
        // return the same record again.
        if (plain)
            break;
    }
    return count;
}

// Starts from an empty selection and returns the matches added up over the specs. Among ten
// entries, a spec matching three and another matching one of those three give 4.
int TZAZipFile::SelectFiles(const QStringList& include, const QStringList& exclude,
                            QStringList* skipped) {
    UnselectAll();
    if (include.isEmpty() || EntryCount() == 0)
        return 0;
    const QString excludes = exclude.join(QLatin1Char('|'));
    int total = 0;
    for (const QString& spec : include) {
        const int count = SelectSpecExcept(spec, excludes, 1);
        if (count < 1) {
            if (skipped)
                skipped->append(spec);
            if (Worker().Verbosity() == 1 || Worker().Verbosity() == 2)
                Worker().TraceMessage(QStringLiteral("Skipped filespec ") + spec);
        } else {
            total += count;
        }
        // One spec took the whole list, so the rest can add nothing; they are not reported as
        // skipped either.
        if (count >= EntryCount())
            break;
    }
    return total;
}

void TZAZipFile::UnselectAll() {
    for (auto& record : entryList_)
        record->SetSelected(false);
}

// Filter -1 takes all entries, 0 those with none of the bits 4, 8 and 32, and another value those
// sharing a bit with it: filter 8 takes status 12 but not 4.
void TZAZipFile::BuildHash(int filter) {
    hashList_.Clear();
    hashList_.SizeFor(EntryCount());
    for (auto& record : entryList_) {
        const quint32 status = record->StatusBits();
        const bool take = filter == -1  ? true
                          : filter == 0 ? (status & (4 | 8 | 32)) == 0
                                        : (status & static_cast<quint32>(filter)) != 0;
        if (take)
            hashList_.Add(record.get());
    }
}

// Returns the index of the entry already holding the name, or -1.
int TZAZipFile::FindDuplicate(TZAIRec& record) {
    if (hashList_.IsEmpty())
        BuildHash(0);
    // Null means that the name was free. Otherwise the result is the holder, whose index has to be
    // searched for because the hash gives only a pointer.
    TZAIRec* held = hashList_.Add(&record);
    if (!held)
        return -1;
    Trace(QStringLiteral("Duplicate FileName: ") + record.FileName());
    for (int at = 0; at < EntryCount(); ++at) {
        if (Entry(at) == held)
            return at;
    }
    return -1;
}

}  // namespace zip
