// Merging the selected entries of one archive into another, and copying them out of this one.
#include <QHash>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TCustomZipArchiver.h"
#include "zip/component/Worker.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/files/FileOps.h"

namespace zip {

namespace {

constexpr int kSkipNotFound = 11;
constexpr int kSelect = 1;
constexpr int kResultYes = 6;

// The key two names share when CompareNames finds them equal: entry names are compared as
// they are, never as specs, since "*", "?" and "|" are legal in archives written elsewhere.
QString nameKey(const QString& name) {
    // "Docs/a.txt" and "docs\A.TXT" both become "DOCS\A.TXT".
    QString key = name;
    for (QChar& ch : key)
        ch = ch == QLatin1Char('/') ? QLatin1Char('\\') : QChar(engine::upperCase(ch.unicode()));
    return key;
}

}  // namespace

void TZAWorker::CheckSource(const TZAZipFile* archive) {
    if (!archive)
        throw EZipArchiver::fromId(kZipIdNothingToDo, true);
    // Tested before the loaded flag, so that an archive whose parts the user declined to supply is
    // reported as cancelled and not as a file that is no archive.
    if (archive->Status() & zfsPartCancelled)
        throw EZipArchiver::fromId(kZipIdUserCanceled, true);
    if (!(archive->Status() & zfsLoaded))
        throw EZipArchiver::fromId(kZipIdNotAnArchive, true);
}

// True means the source entry replaces the destination's; false keeps the one already there.
bool TZAWorker::overwrites(const TZAIRec& sourceEntry, const TZAIRec& destinationEntry,
                           TZAMergeOpts options) {
    switch (options) {
        case TZAMergeOpts::zmoConfirm:
            if (const auto handler = events().OnCopyZipOverwrite) {
                // A handler that leaves the flag alone keeps the destination's entry.
                bool doOverwrite = false;
                handler(component(), sourceEntry, destinationEntry, doOverwrite);
                return doOverwrite;
            }
            // Asked only when no handler is set. Any answer but Yes, such as a closed dialog,
            // keeps the destination's entry.
            return MessageDialog(QString(),
                                 FormatMessage(kZipIdOverwriteQuestion,
                                               {sourceEntry.FileName(), ArchiveName()}),
                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                 kZipOverwriteContext) == kResultYes;
        case TZAMergeOpts::zmoAlways:
            return true;
        case TZAMergeOpts::zmoNewer:
            // The comparison is strict, here and for zmoOlder: with equal dates the destination's
            // entry stays under both.
            return sourceEntry.DateTime() > destinationEntry.DateTime();
        case TZAMergeOpts::zmoOlder:
            return sourceEntry.DateTime() < destinationEntry.DateTime();
        default:
            return false;
    }
}

// Marks in both archives the entries that are to survive, copies the marked ones into a temporary
// archive and puts that in the destination's place. Until WriteBack the destination file is only
// read, so an earlier failure leaves it as it was.
void TZAWorker::AddZippedFiles(TZACore& sourceCore, TZAMergeOpts options) {
    ClearError();
    // Null when the core is no TZAWorker; the archive is then null too and CheckSource throws, so
    // "source" can be used below it.
    auto* source = dynamic_cast<TZAWorker*>(&sourceCore);
    TZAZipFile* sourceArchive = source ? source->CentralDir().CurrentArchive() : nullptr;
    CheckSource(sourceArchive);
    TZAZipFile& destination = PrepareZip(false, true);
    // Two components may have the same file open, so the names are compared as well as the
    // objects.
    if (source == this || IsSameFile(source->ArchiveName(), ArchiveName()))
        throw EZipArchiver::fromId(kZipIdSameArchive, true);
    // Merged with no entries of its own, an archive that failed to load would be replaced by
    // the source's entries alone.
    if (!(destination.Status() & zfsLoaded) && fileSystem().status(ArchiveName()).exists)
        throw EZipArchiver::fromId(kZipIdNotAnArchive, true);

    QStringList skipped;
    // The source's own lists choose the entries. Once used they are emptied and filled again with
    // the outcome, which CopyZippedFiles relies on.
    sourceArchive->SelectFiles(source->IncludeSpecs().Texts(), source->ExcludeSpecs().Texts(),
                               &skipped);
    if (CountSelected(*sourceArchive) == 0)
        throw EZipArchiver::fromId(kZipIdNothingToDo, true);
    source->IncludeSpecs().clear();
    source->ExcludeSpecs().clear();
    // Recorded on both sides, so either component can tell which specs found nothing.
    for (const QString& spec : skipped) {
        source->ExcludeSpecs().append(spec, kSkipNotFound);
        ExcludeSpecs().append(spec, kSkipNotFound);
        if (ReportSkipped(spec, 0, kSkipNotFound))
            throw EZipArchiver::fromId(kZipIdSkippingNotAllowed, true);
    }

    // Every destination entry starts out as kept; the conflicts below take single ones out again.
    destination.SelectSpec(QStringLiteral("*"), kSelect);
    QHash<QString, TZAIRec*> held;
    // Walked from the last entry to the first because insert replaces an equal key: among
    // duplicate names the first in the directory is the one found.
    for (int index = destination.EntryCount() - 1; index >= 0; --index)
        held.insert(nameKey(destination.Entry(index)->FileName()), destination.Entry(index));
    for (int index = 0; index < sourceArchive->EntryCount(); ++index) {
        TZAIRec& entry = *sourceArchive->Entry(index);
        if (!entry.TestStatusBit(zsbSelected))
            continue;
        CheckCancel();
        const QString name = entry.FileName();
        TZAIRec* found = held.value(nameKey(name));
        if (!found) {
            source->IncludeSpecs().append(name);
            continue;
        }
        TraceMessage(QStringLiteral("file conflict: ") + name);
        if (overwrites(entry, *found, options)) {
            TraceMessage(QStringLiteral("to copy source"));
            // Exactly one side of a conflict stays selected. Here the destination's entry is
            // dropped, in the other branch the source's, and the copying below follows these
            // marks.
            destination.SelectEntry(*found, 0);
            source->IncludeSpecs().append(name);
        } else {
            TraceMessage(QStringLiteral("to copy destination"));
            sourceArchive->SelectEntry(entry, 0);
            source->ExcludeSpecs().append(name);
        }
    }
    // Every chosen entry may have lost its conflict; the destination then needs no rewriting.
    if (CountSelected(*sourceArchive) == 0)
        throw EZipArchiver::fromId(kZipIdNothingToDo, true);

    TZAZipCopy copy(*this);
    if (!copy.CreateTemp(QStringLiteral("ZI$"), destination.FileName()))
        throw EZipArchiver::fromId(kZipIdCreateOutput, true);
    if (destination.WriteStub && !destination.Stub().isEmpty()) {
        copy.SetStub(destination.Stub());
        copy.WriteStub = true;
    }
    copy.AssignComment(destination.ZipComment());
    // False when the source replaces every entry the destination had, or when it had none. The
    // destination is then neither copied from nor checked for its time.
    const bool withDestination = CountSelected(destination) > 0;
    int error = 0;
    int copied = 0;
    if (withDestination) {
        // Duplicates the destination already holds are carried over, while the source may not
        // bring in new ones.
        const int result = copy.CopyEntries(destination, false, DuplicateNames::keep);
        // A result is an error below zero and a count otherwise: -5 gives error -5 and adds
        // nothing, 12 gives error 0 and adds 12.
        error = std::min(result, 0);
        copied += std::max(result, 0);
    }
    if (error == 0) {
        const WithheldReports held(*this);
        const int result = copy.CopyEntries(*sourceArchive, false, DuplicateNames::refuse);
        error = std::min(result, 0);
        copied += std::max(result, 0);
    }
    if (error == 0) {
        // Entries are copied from where their directories say they are: an archive changed
        // since it was read would give other bytes.
        for (TZAZipFile* read : {sourceArchive, withDestination ? &destination : nullptr}) {
            const int unchanged = read ? copy.CheckSourceTime(*read) : 0;
            // The first failure is kept. A changed file keeps its own message; any other failed
            // check is reported as a file error.
            if (unchanged < 0 && error == 0)
                error = unchanged == -kZipIdFileChanged ? unchanged : -kZipIdFileError;
        }
    }
    if (error == 0)
        error = std::min(copy.Commit(WriteOptions().contains(TZAWriteOptsEnum::zwoZipTime)), 0);
    // Closed on failure as well, and before WriteBack, so that nothing here still holds the
    // destination open when it is replaced.
    sourceArchive->Close();
    destination.Close();
    copy.Close();
    // The directory of the copy must list as many entries as the two copy steps reported, or it is
    // not put in place.
    if (error == 0 && copy.EntryCount() != copied)
        error = -kZipIdInternalError;
    if (error == 0) {
        // Counts the whole merged archive: 10 kept entries and 3 from the source give 13.
        SetSuccessCnt(copy.EntryCount());
        error = std::min(WriteBack(copy), 0);
    }
    if (error != 0)
        throw Failure(error);
    List();
}

// Runs the merge from the source's side: the destination pulls the entries from this worker, and
// those copied are then deleted here if asked for.
void TZAWorker::CopyZippedFiles(TCustomZipArchiver* destination, bool deleteFromSource,
                                TZAMergeOpts options) {
    if (!destination)
        throw EZipArchiver::fromId(kZipIdNoDestination, true);
    // Copies, because the merge empties and refills both lists of this worker.
    const auto included = IncludeSpecs();
    const auto excludedBefore = ExcludeSpecs();
    if (destination->AddZippedFilesFrom(*this, options) != 0) {
        // Nothing was copied: the lists still select what the caller chose.
        IncludeSpecs() = included;
        ExcludeSpecs() = excludedBefore;
        // The error arose in the destination; it is taken over so that the caller finds it on the
        // component it called.
        TakeError(destination->ErrCode(), destination->ErrMessage());
        return;
    }
    // After a merge the include list holds the names copied. They are counted now, since the list
    // is cleared before deleting.
    const int count = static_cast<int>(IncludeSpecs().size());
    // Leaves the exclude list empty while the deletion runs; the merge's own exclusions are put
    // back afterwards.
    const TZASpecList excluded = std::exchange(ExcludeSpecs(), {});
    // The merge left selected exactly the entries it copied: the names are not taken again as
    // specs, which could match entries never copied.
    if (deleteFromSource && count > 0) {
        // DeleteSelected appends the name of each entry it removes while others remain, so names
        // left here would be listed twice.
        IncludeSpecs().clear();
        DeleteSelected(PrepareZip(true, false));
    }
    ExcludeSpecs() = excluded;
    // Set last, because DeleteSelected stores a count of its own, which is 0 when the whole
    // archive goes.
    SetSuccessCnt(count);
}

}  // namespace zip
