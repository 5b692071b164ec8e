/*
 * Keeps a list of entry views in step with the archive object it owns, and lets a view look its
 * record up afresh for every value it is asked for. A view stores just an index and a generation
 * number; a read goes from the view through the list's anchor to the archive, which is asked for
 * the record under that pair. The archive reports changes through OnChange, and these add,
 * renumber or drop views and notify the worker. The first inUse_ views are the visible ones, and
 * the others wait to be reused.
 */
#include "zip/archive/CenDir.h"

#include "zip/archive/ZipFile.h"
#include "zip/core/TZACore.h"

namespace zip {

// The lock fails once the list's destructor has dropped its anchor, so a view that outlives the
// list answers null. Use the pointer at once and do not store it, since the archive may drop the
// record.
const TZAIRec* TZACentralEntry::Resolve() const {
    const std::shared_ptr<TZACenDir*> list = list_.lock();
    return list ? (*list)->ArchiveEntry(generation_, index_) : nullptr;
}

namespace {

// The record's value, or what an entry that is gone answers.
template <class Value, class Read>
Value readOr(const TZAIRec* record, Value gone, Read read) {
    return record ? read(*record) : gone;
}

}  // namespace

// Gone is what the getter answers without a record, so a size of 0 can mean an empty entry as well
// as one that is gone.
#define VELMOR_VIEW_READ(Type, Name, Gone)                                               \
    Type TZACentralEntry::Name() const {                                                 \
        return readOr<Type>(Resolve(), Gone, [](const TZAIRec& r) { return r.Name(); }); \
    }

VELMOR_VIEW_READ(qint64, CompressedSize, 0)
VELMOR_VIEW_READ(quint16, CompressionMethod, 0)
VELMOR_VIEW_READ(quint32, CRC32, 0)
VELMOR_VIEW_READ(quint32, DateTime, 0)
VELMOR_VIEW_READ(TZAEncodingOpts, Encoded, TZAEncodingOpts::zeoOEM)
VELMOR_VIEW_READ(bool, Encrypted, false)
VELMOR_VIEW_READ(quint32, ExtFileAttrib, 0)
VELMOR_VIEW_READ(QByteArray, ExtraField, QByteArray())
VELMOR_VIEW_READ(quint16, ExtraFieldLength, 0)
VELMOR_VIEW_READ(QString, FileComment, QString())
VELMOR_VIEW_READ(quint16, FileCommentLen, 0)
VELMOR_VIEW_READ(QString, FileName, QString())
VELMOR_VIEW_READ(quint16, FileNameLength, 0)
VELMOR_VIEW_READ(quint16, Flag, 0)
VELMOR_VIEW_READ(QByteArray, HeaderName, QByteArray())
VELMOR_VIEW_READ(quint16, IntFileAttrib, 0)
VELMOR_VIEW_READ(qint64, RelOffLocalHdr, 0)
VELMOR_VIEW_READ(int, StartOnDisk, 0)
VELMOR_VIEW_READ(quint32, StatusBits, 0)
VELMOR_VIEW_READ(qint64, UncompressedSize, 0)
VELMOR_VIEW_READ(quint16, VersionMadeBy, 0)
VELMOR_VIEW_READ(quint16, VersionNeeded, 0)

#undef VELMOR_VIEW_READ

TZACenDir::TZACenDir(TZACore& worker)
    : worker_(&worker), anchor_(std::make_shared<TZACenDir*>(this)) {}

// The anchor goes first, so views still held by callers stop resolving before the archive is torn
// down. OnChange is cleared because its lambda captures this.
TZACenDir::~TZACenDir() {
    anchor_.reset();
    ClearViews();
    if (archive_)
        archive_->OnChange = nullptr;
}

TZAZipFile& TZACenDir::Archive() {
    if (!archive_)
        Attach(std::make_unique<TZAZipFile>(*worker_));
    return *archive_;
}

void TZACenDir::Attach(std::unique_ptr<TZAZipFile> archive) {
    if (archive && archive.get() == archive_.get())
        return;
    // Takes the existing views off their old entries and sets the visible count to 0 before the
    // old archive is destroyed.
    Renumber();
    if (archive_)
        archive_->OnChange = nullptr;
    archive_ = std::move(archive);
    if (archive_) {
        archive_->OnChange = [this](TZAZipFile& from, int value, int kind) {
            Changed(from, value, kind);
        };
        generation_ = archive_->Generation();
        if (archive_->EntryCount() > 0) {
            EnsureViews(archive_->EntryCount());
            inUse_ = 0;
            for (int index = 0; index < archive_->EntryCount(); ++index) {
                // The worker is given the position among the visible views, not the archive's
                // index; the two differ once a folder has been skipped.
                if (addView(index))
                    worker_->NewName(inUse_ - 1);
            }
        }
    }
    worker_->DirUpdated();
}

void TZACenDir::ReleaseArchive() {
    ClearViews();
    if (archive_)
        archive_->OnChange = nullptr;
    archive_.reset();
}

// Moving from archive_ leaves it null, so a later Archive() call makes a fresh, empty one. The
// callback is cleared first, as the archive may now outlive this list.
std::unique_ptr<TZAZipFile> TZACenDir::TakeArchive() {
    ClearViews();
    if (archive_)
        archive_->OnChange = nullptr;
    return std::move(archive_);
}

void TZACenDir::ClearViews() {
    inUse_ = 0;
    hiddenFolders_ = 0;
    views_.clear();
}

// The bound is inUse_ and not the size of views_, because pooled views past it stand for no
// visible entry.
std::shared_ptr<const TZADirEntry> TZACenDir::View(int index) const {
    if (index < 0 || index >= inUse_)
        return nullptr;
    return views_[static_cast<std::size_t>(index)];
}

const TZAIRec* TZACenDir::ArchiveEntry(int generation, int index) const {
    return archive_ ? archive_->EntryIfCurrent(generation, index) : nullptr;
}

void TZACenDir::SetHideFolders(bool hide) {
    if (hide == hideFolders_)
        return;
    hideFolders_ = hide;
    Rebuild();
}

// Views are reused in place, so a handle kept across this call may name another entry afterwards.
void TZACenDir::Rebuild() {
    hiddenFolders_ = 0;
    const int count = archive_ ? archive_->EntryCount() : 0;
    EnsureViews(count);
    inUse_ = 0;
    // The views follow the directory as it is now, which a load may have renumbered since the
    // archive was attached.
    generation_ = archive_ ? archive_->Generation() : generation_;
    // With a folder at 0 and files at 1 and 2, addView points view 0 at entry 1 and view 1 at
    // entry 2, leaving inUse_ at 2 and hiddenFolders_ at 1.
    if (hideFolders_) {
        for (int index = 0; index < count; ++index)
            addView(index);
        return;
    }
    for (int index = 0; index < count; ++index)
        views_[static_cast<std::size_t>(index)]->Renumber(index, generation_);
    inUse_ = count;
}

// The pool grows here but does not shrink. Renumber also sets the visible count to 0, so callers
// must fill the views again afterwards.
void TZACenDir::EnsureViews(int count) {
    while (static_cast<int>(views_.size()) < count)
        views_.push_back(std::make_shared<TZACentralEntry>(anchor_, 0, 0));
    Renumber();
}

void TZACenDir::Renumber() {
    const int generation = worker_->NextDirGeneration();
    for (std::size_t index = 0; index < views_.size(); ++index)
        views_[index]->Renumber(static_cast<int>(index), generation);
    inUse_ = 0;
}

bool TZACenDir::addView(int index) {
    const TZAIRec* record = archive_ ? archive_->Entry(index) : nullptr;
    if (!record)
        return false;
    if (hideFolders_ && record->TestStatusBit(zsbDirOnly)) {
        ++hiddenFolders_;
        return false;
    }
    if (inUse_ >= static_cast<int>(views_.size()))
        views_.push_back(std::make_shared<TZACentralEntry>(anchor_, 0, 0));
    // Views past the pool's end are appended above, so this slot exists even when EnsureViews was
    // not called for enough entries.
    views_[static_cast<std::size_t>(inUse_)]->Renumber(index, archive_->Generation());
    ++inUse_;
    return true;
}

// The meaning of value depends on kind: a number of entries for kChangeCount, the index of the new
// entry for kChangeAdded.
void TZACenDir::Changed(TZAZipFile&, int value, int kind) {
    switch (kind) {
        case kChangeCleared:
            ClearViews();
            break;
        case kChangeCount:
            EnsureViews(value);
            break;
        case kChangeAdded:
            if (addView(value))
                worker_->NewName(inUse_ - 1);
            break;
        case kChangeEnded:
            worker_->DirUpdated();
            break;
        case kChangeRenumber:
            Renumber();
            break;
        default:
            break;
    }
}

qint64 TZACenDir::EOCOffset() const {
    return archive_ ? archive_->EOCOffset : 0;
}

bool TZACenDir::Spanned() const {
    return archive_ && archive_->Spanned;
}

quint32 TZACenDir::SFXOffset() const {
    return archive_ ? archive_->SFXOffset() : 0;
}

qint64 TZACenDir::CentralOffset() const {
    return archive_ ? archive_->CentralOffset : 0;
}

int TZACenDir::NumberOfParts() const {
    return archive_ ? archive_->NumberOfParts() : 0;
}

QByteArray TZACenDir::ZipComment() const {
    return archive_ ? archive_->ZipComment() : QByteArray();
}

qint64 TZACenDir::FileSize() const {
    return archive_ ? archive_->FileSize() : 0;
}

}  // namespace zip
