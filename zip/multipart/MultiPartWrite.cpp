// Writing a multi-part set. Parts are written as temporary files beside their final names and
// renamed into place together once the set is complete, each replaced file kept under a private
// name until every rename succeeded: a failure at any point leaves the old set as it was.
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <utility>

#include "zip/archive/DosDates.h"
#include "zip/archive/WorkFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/TZACore.h"
#include "zip/multipart/DiskAction.h"
#include "zip/multipart/PartNames.h"

namespace zip {

namespace {

constexpr int kIdCreateOutput = 11009;
constexpr int kIdWriteFailed = 11010;
constexpr int kIdNoRoom = 11032;
constexpr int kMostParts = 999;
constexpr int kIdAlreadyThere = 11039;
constexpr int kIdPreviousDisk = 11040;
constexpr int kIdLastPartLeft = 11050;
constexpr int kIdAnotherDisk = 11069;
constexpr int kIdConfirm = 11102;
constexpr int kConfirmContext = 1058587;
constexpr int kLastPartContext = 1058582;
// Negative, so that it cannot be taken for a number of bytes written.
constexpr qint64 kNewPart = -10999;
constexpr qint64 kLargestChunk = 2147483647;
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;
constexpr int kResultYesToAll = 14;

// With sectors of 512 bytes, 1000 becomes 1024 and 1024 stays; a sector size of 0 leaves the bytes
// as they are.
qint64 roundUp(qint64 bytes, qint64 sector) {
    return sector > 0 ? (bytes + sector - 1) / sector * sector : bytes;
}

// The status handler agrees with kZipResultOk and the dialog with Yes; CheckDisk has already
// turned "yes to all" into kZipResultOk.
bool goesOn(int answer) {
    return answer == kZipResultOk || answer == kResultYes;
}

}  // namespace

// Parts count from 0 here and from 1 in numbered names: disk 0 is written as part 1. Under style 3
// the last part takes the set's own name; otherwise only a part that is both first and last does.
QString TZAWorkFile::writtenPartName(int disk, bool last) const {
    if (numberingStyle_ == 3)
        return last ? partsName_ : CompatName(partsName_, disk, false);
    if (last && disk == 0)
        return partsName_;
    return NumberedName(partsName_, disk + 1, false);
}

// Settles whether the part may take this name. The status handler is asked even when no file has
// the name, with an empty status; the dialog appears only for a name in use, and neither is used
// once "yes to all" holds.
int TZAWorkFile::CheckDisk(const QString& partName, int previousDisk) {
    TZAZipDiskStatus status;
    QString text;
    const QString existing = ExistingName(partName);
    if (!existing.isEmpty()) {
        const FileStatus file = fileSystem().status(existing);
        const qint32 date =
            DateTimeToDos(QDateTime::fromMSecsSinceEpoch(file.modifiedNs / 1000000, Qt::UTC));
        if (fileDate_ != 0 && static_cast<quint32>(date) == fileDate_ &&
            previousDisk - 1 < diskNumber_) {
            text = TZACore::FormatMessage(kIdPreviousDisk, {qint64{previousDisk}});
            status.include(TZAZipDiskStatusEnum::zdsPreviousDisk);
        } else {
            text = TZACore::FormatMessage(kIdAlreadyThere, {existing});
            status.include(TZAZipDiskStatusEnum::zdsSameFileName);
        }
    }
    if (!worker_->YesToAll()) {
        if (const std::optional<int> answer = statusDiskAnswer(previousDisk, partName, status))
            return *answer;
    }
    if (status.empty() || worker_->YesToAll() || worker_->Unattended())
        return kZipResultOk;
    const int answer = worker_->MessageDialog(
        TZACore::LoadMessage(kIdConfirm), text,
        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbYesToAll},
        kConfirmContext);
    if (answer == kResultYesToAll) {
        worker_->SetYesToAll(true);
        return kZipResultOk;
    }
    return answer;
}

int TZAWorkFile::AskAnotherDisk(const QString& name) {
    if (!worker_->YesToAll()) {
        if (const std::optional<int> answer =
                statusDiskAnswer(0, name, TZAZipDiskStatus{TZAZipDiskStatusEnum::zdsSameFileName}))
            return *answer;
    }
    return worker_->MessageDialog(TZACore::LoadMessage(kIdConfirm),
                                  TZACore::LoadMessage(kIdAnotherDisk),
                                  {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, kConfirmContext);
}

// Returns nothing when AskStatusDisk gives no answer, which leaves the question to the caller's
// dialog. "Yes to all" is also remembered in the worker, so later parts are not asked about.
std::optional<int> TZAWorkFile::statusDiskAnswer(int previousDisk, const QString& file,
                                                 TZAZipDiskStatus status) {
    // Starts as zdaOk, so a handler that leaves the action alone agrees.
    int action = 0;
    if (!worker_->AskStatusDisk(previousDisk, file, status, action))
        return std::nullopt;
    switch (static_cast<TZAZipDiskAction>(action)) {
        case TZAZipDiskAction::zdaReject:
            return kResultNo;
        case TZAZipDiskAction::zdaCancel:
            return kZipResultCancel;
        case TZAZipDiskAction::zdaYesToAll:
            worker_->SetYesToAll(true);
            return kZipResultOk;
        // Takes in zdaOk, zdaGoOn and any value outside the enum: all go on.
        default:
            return kZipResultOk;
    }
}

// Opens the temporary file for part diskNumber_. The questions and the checks for room come first,
// so a refusal there leaves no new file behind.
void TZAWorkFile::GetNewDisk() {
    // Chosen once: later parts find a style other than 0 and keep it, so one set never mixes two
    // kinds of names.
    if (numberingStyle_ == 0)
        numberingStyle_ = worker_->SpanOptions().contains(TZASpanOptsEnum::spCompatName) ? 3 : 2;
    if (partsName_.isEmpty())
        partsName_ = fileName_;
    // Whether this part is the last is not known yet, so it gets the name of a middle part;
    // FixLastPartName changes it at the end.
    const QString final = PlacedName(writtenPartName(diskNumber_, false));
    AskForDisk(true, false);
    if (written_.empty() && !replacedKnown_)
        replaced_ = ReplacedSetParts(*worker_, partsName_);

    const int previousDisk = diskNumber_ + 1;
    int answer = CheckDisk(final, previousDisk);
    // The set's own name is replaced at the end too: asked before anything is written.
    if (goesOn(answer) && numberingStyle_ == 3 && diskNumber_ == 0 &&
        !ExistingName(partsName_).isEmpty())
        answer = CheckDisk(partsName_, previousDisk);
    if (!goesOn(answer))
        throw EZipAbort();

    drive_.SetDrive(final);
    drive_.RefreshDiskSpace();
    const qint64 sector = drive_.BytesPerSector();
    qint64 room = drive_.TotalBytes() - roundUp(worker_->KeepFreeOnAllDisks(), sector);
    const qint64 largest = worker_->MaxVolumeSize();
    // The volume limit is applied before the first part's reserve is taken off. The other way
    // round, a large drive would swallow the reserve. With a limit of 1000000, a reserve of 5000
    // and sectors of 4096, the first part gets 1000000 - 8192 = 991808 bytes.
    if (largest > 0 && largest < room)
        room = largest;
    if (diskNumber_ == 0)
        room -= roundUp(worker_->KeepFreeOnDisk1(), sector);
    // A part this small would close part after part without end.
    if (room < std::max(worker_->MinFreeVolumeSize(), 1))
        throw EZipArchiver::fromId(kIdNoRoom, true);
    // A set known to need more parts than can be named stops before its first part.
    if (diskNumber_ == 0 && fileSize_ / room + 1 > kMostParts)
        throw EZipArchiver::fromId(kZipIdTooManyParts, true);

    QString temporary;
    // Created in the folder of the final name, so that placing it later is a rename within one
    // folder.
    auto handle = fileSystem().createUnique(QFileInfo(final).absolutePath(), QStringLiteral("ZI$"),
                                            temporary);
    if (!handle)
        throw EZipArchiver::fromId(kIdCreateOutput, true);
    // Recorded at once, so that discardParts can remove the file if the set is given up.
    written_.push_back({temporary, final});
    TraceLine(QStringLiteral("Trace: Creating ") + temporary + QStringLiteral(" for ") + final);
    openedName_ = temporary;
    handle_ = std::move(handle);
    openMode_ = 1;
    roomOnVolume_ = room;
    volumeBytes_ = 0;
}

// A new part with no file under its name takes the mode of the first replaced part, so a set that
// grows from three parts to five has the same mode source for the extra two.
quint32 TZAWorkFile::partMode(const QString& final) const {
    if (!fileSystem().status(final).exists && !replaced_.isEmpty())
        return PlacedMode(replaced_.front());
    return PlacedMode(final);
}

void TZAWorkFile::closePart() {
    // Only the first part closed sets the date; the later ones keep it.
    if (fileDate_ == 0)
        fileDate_ = LastWriteDosDate();
    const bool synced =
        handle_ && handle_->setMode(partMode(written_.back().final)) && handle_->sync();
    // Closed even when setting the mode or syncing failed, so the handle is not left open behind
    // the exception.
    const bool closed = closeHandle();
    if (!synced || !closed)
        throw EZipArchiver::fromId(kIdWriteFailed, true);
    volumeBytes_ = 0;
    roomOnVolume_ = 0;
    ++diskNumber_;
    // The next file is not made here but by the next write, so a set does not end in an empty
    // part.
    newDiskPending_ = true;
}

// Writes the bytes over as many parts as they need: with room for 100 in each part, 250 bytes go
// out as 100, 100 and 50. The result gives the part and offset of the first byte, or a negative
// count on failure.
WriteResult TZAWorkFile::WriteMultiPart(const char* buffer, qint64 count, WriteFlags flags) {
    WriteResult result;
    result.part = diskNumber_;
    const bool whole = flags.mustNotSplit;
    count = count < 0 ? -count : count;
    qint64 done = 0;
    try {
        worker_->CheckCancel();
        for (;;) {
            if (!IsOpen())
                GetNewDisk();
            const qint64 remaining = count - done;
            if (whole && roomOnVolume_ < remaining) {
                // A block that does not fit an empty part fails here; closing that part too could
                // go on without end.
                if (volumeBytes_ == 0)
                    throw EZipArchiver::fromId(kIdWriteFailed, true);
                closePart();
                // Nothing of the block has been written at this point: the caller has to issue the
                // write again, and that call opens the new part.
                if (flags.reportNewPart) {
                    result.count = kNewPart;
                    result.newPart = true;
                    return result;
                }
                continue;
            }
            const qint64 chunk = std::min({remaining, roomOnVolume_, kLargestChunk});
            // Taken inside the loop because a full part yields a chunk of 0 bytes: done stays 0,
            // and the position is read again on the next part, where the data really starts.
            if (done == 0) {
                result.part = diskNumber_;
                result.offset = Position();
            }
            if (WriteRaw(buffer + done, chunk) != chunk)
                throw EZipArchiver::fromId(kIdWriteFailed, true);
            volumeBytes_ += chunk;
            roomOnVolume_ -= chunk;
            done += chunk;
            if (done == count) {
                result.count = done;
                return result;
            }
            closePart();
        }
    } catch (const EZipArchiver& e) {
        // Anything else (no memory, for one) goes on to the operation, which reports it as
        // what it is rather than as a failed write.
        if (partFailure_ == 0)
            partFailure_ = e.id();
        // The caller sees this failure, while partFailure_ holds on to the first one, so a later
        // error does not hide the cause.
        result.count = -e.id();
    }
    return result;
}

// Closes the last part, gives it the name a last part has, and places the whole set unless the
// renames are held. Returns 0 or a negative id.
int TZAWorkFile::FixLastPartName() {
    // Counted from the files made, because closePart has already moved diskNumber_ on when no part
    // is open.
    const int lastDisk = static_cast<int>(written_.size()) - 1;
    QString target = lastDisk >= 0 ? PlacedName(writtenPartName(lastDisk, true)) : QString();
    // One file under the set's own name would replace an archive that is none of the set's.
    const QString held = lastDisk == 0 ? ExistingName(target) : QString();
    // Without a name in alone_ the target stands, and the question below decides about the file
    // that holds it.
    if (!held.isEmpty() && !alone_.isEmpty() && !replaced_.contains(PlacedName(held)))
        target = PlacedName(alone_);
    if (IsOpen()) {
        try {
            if (fileDate_ == 0)
                fileDate_ = LastWriteDosDate();
            if (!handle_->setMode(partMode(target.isEmpty() ? openedName_ : target)) ||
                !handle_->sync() || !closeHandle())
                return -kZipIdWriteError;
        } catch (const EZipArchiver& e) {
            return -e.id();
        }
    }
    if (!multiPart_ || written_.empty())
        return 0;
    WrittenPart& last = written_.back();
    if (target != last.final && !ExistingName(target).isEmpty() && !worker_->YesToAll() &&
        !worker_->Unattended()) {
        QString text = TZACore::FormatMessage(kIdAlreadyThere, {target});
        int action = 0;
        int answer = kResultYes;
        if (worker_->AskStatusDisk(diskNumber_, target,
                                   TZAZipDiskStatus{TZAZipDiskStatusEnum::zdsSameFileName},
                                   action)) {
            // Unlike in statusDiskAnswer, every other action except 0 counts as No here, zdaCancel
            // included: the part keeps its present name and the set is still finished.
            if (action == static_cast<int>(TZAZipDiskAction::zdaYesToAll))
                worker_->SetYesToAll(true);
            else if (action != 0)
                answer = kResultNo;
        } else {
            answer =
                worker_->MessageDialog(TZACore::LoadMessage(kIdConfirm), text,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, kLastPartContext);
        }
        // Only a dialog answer that is neither Yes nor No stops the set, before any rename.
        if (answer == kResultNo)
            worker_->Report(kIdLastPartLeft, TZACore::FormatMessage(kIdLastPartLeft, {last.final}));
        else if (answer != kResultYes)
            return -kZipIdUserCanceled;
        else
            last.final = target;
    } else {
        last.final = target;
    }
    numberOfParts_ = static_cast<int>(written_.size());
    if (holdRenames_) {
        // The name is already the final one, but the data stays in the temporary file until
        // PlaceParts runs; until then the name may lead to the old file or to none.
        fileName_ = openedName_ = last.final;
        return 0;
    }
    return PlaceParts();
}

// Adds a finished file that is to be placed together with the set. It has to come before
// PlaceParts, so the set's renames must be held. When settling fails, the follower stays the owner
// of its temporary file.
bool TZAWorkFile::AddFollower(TZAWorkFile& follower, const QString& final) {
    const QString placed = PlacedName(final);
    if (!follower.settle(placed))
        return false;
    followers_.push_back({follower.openedName_, placed});
    // The set removes it now when it is not placed.
    follower.temporary_ = false;
    return true;
}

// Needs at least one written part. After a failure the lists stay filled, so discardParts can
// still remove the temporary files.
int TZAWorkFile::PlaceParts() {
    const int renamed = renameParts();
    if (renamed == 0) {
        fileName_ = openedName_ = written_.back().final;
        // Runs before the lists are cleared, since it tells the new files from the old ones by
        // them.
        eraseReplacedParts();
        written_.clear();
        followers_.clear();
    }
    return renamed;
}

// Works in three passes over parts and followers: back up every file in the way, rename every new
// one, then let the backups go. An error in the first two restores the old files.
int TZAWorkFile::renameParts() {
    FileSystem& files = fileSystem();
    const bool allowUndo = worker_->DeleteToTrash();
    std::vector<WrittenPart> placed = written_;
    placed.insert(placed.end(), followers_.begin(), followers_.end());
    std::vector<Backup> backups(placed.size());
    // Each old file back where it was, over the new one where that was renamed already.
    const auto restoreAll = [&](std::size_t renamed) {
        for (std::size_t at = 0; at < placed.size(); ++at)
            restoreBackup(backups[at], placed[at].final, at < renamed);
    };
    for (std::size_t at = 0; at < placed.size(); ++at) {
        // A final name with no file behind it needs no backup. If a backup fails, nothing has been
        // renamed yet, hence the 0.
        if (files.status(placed[at].final).exists && !keepBackupOf(placed[at].final, backups[at])) {
            restoreAll(0);
            return -kZipIdWriteError;
        }
    }
    // The part holding the end record goes after the others: until it is in place no reader
    // takes the new parts for a set; a file written from the set follows it.
    std::size_t renamed = 0;
    bool good = true;
    for (; renamed < placed.size(); ++renamed) {
        // On failure renamed is the index that failed: if the second of three fails it is 1, and
        // only the first counts as renamed in the restore.
        if (!files.rename(placed[renamed].temporary, placed[renamed].final)) {
            good = false;
            break;
        }
    }
    // A failed sync is undone like a failed rename, with all files counted as renamed.
    if (good)
        good = files.syncFolder(QFileInfo(placed.back().final).absolutePath());
    if (!good) {
        restoreAll(renamed);
        return -kZipIdWriteError;
    }
    for (const Backup& backup : backups)
        finishBackup(backup, allowUndo);
    return 0;
}

// Removes the old parts that no new file has replaced: when name001.zip to name005.zip become
// three parts, the last two go. The list is emptied as it is read, so a second call erases
// nothing.
void TZAWorkFile::eraseReplacedParts() {
    const bool allowUndo = worker_->DeleteToTrash();
    for (const QString& name : std::exchange(replaced_, {})) {
        bool ours = false;
        for (const WrittenPart& part : written_)
            ours = ours || part.final == name;
        for (const WrittenPart& file : followers_)
            ours = ours || file.final == name;
        // A name the new set or a follower uses now holds the new file and must not be erased.
        if (!ours && fileSystem().status(name).exists)
            EraseOld(name, allowUndo);
    }
}

// Gives up a set that was not placed: only the temporary files are removed, and files under the
// final names are not touched.
void TZAWorkFile::discardParts() {
    for (const WrittenPart& part : written_)
        fileSystem().remove(part.temporary);
    for (const WrittenPart& file : followers_)
        fileSystem().remove(file.temporary);
    written_.clear();
    followers_.clear();
}

}  // namespace zip
