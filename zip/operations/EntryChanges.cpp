// Visiting, changing and renaming the selected entries of an archive.
#include <string_view>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/Worker.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/files/Paths.h"

namespace zip {

namespace {

constexpr int kSkipCannotDo = 10;

// Upper case one code unit at a time, so that a position in the result is one in the original.
QString foldUpper(const QString& text) {
    QString folded = text;
    for (QChar& ch : folded)
        ch = QChar(engine::upperCase(ch.unicode()));
    return folded;
}

// Looks at all entries, not just the selected ones, since a single unsaved change is enough to
// make the directory differ from the file.
bool anyDirty(const TZAZipFile& archive) {
    for (int index = 0; index < archive.EntryCount(); ++index) {
        if (archive.Entry(index)->TestStatusBit(zsbDirty))
            return true;
    }
    return false;
}

}  // namespace

// Shows each selected record to the function, which cannot change it. The spec lists select the
// entries and then also take the results: visited names go to the include list, the refused one to
// the exclude list. A return of 0 can also mean that nothing was selected or that skipping was not
// allowed; both are reported.
int TZAWorker::ForEach(const TZAForEachFunction& function, void* userData) {
    ClearError();
    SetSuccessCnt(0);
    TraceMessage(QStringLiteral("Starting ForEach"));
    TZAZipFile& archive = CurrentZip(true, true);
    const int selected = SelectFromLists(archive);
    if (selected < 0) {
        ReportIdText(kZipIdSkippingNotAllowed, {});
        return 0;
    }
    if (selected == 0) {
        TraceMessage(QStringLiteral("nothing selected"));
        ReportIdText(kZipIdNothingToDo, {});
        return 0;
    }
    int result = 0;
    int count = 0;
    // Starting from -1 makes the search begin at entry 0.
    for (int index = archive.NextSelected(-1); index != kNotFound;
         index = archive.NextSelected(index)) {
        const TZAIRec& record = *archive.Entry(index);
        const QString name = record.FileName();
        TraceMessage(QStringLiteral("Processing: ") + name);
        result = function(record, userData);
        // The first nonzero answer ends the loop and is returned. If the third of five entries
        // answers 5, the success count is 2 and the result 5.
        if (result != 0) {
            ExcludeSpecs().append(name);
            break;
        }
        ++count;
        IncludeSpecs().append(name);
        // Asked after the entry is recorded, so a cancel does not lose the name of one already
        // handled.
        CheckCancel();
    }
    SetSuccessCnt(count);
    TraceMessage(QStringLiteral("finished ForEach"));
    return result;
}

// Lets the function change the selected records in memory, then rewrites the archive once for all
// of them. Returns 0 or a negated message id; a failure while saving is thrown instead.
int TZAWorker::ChangeFileDetails(const TZAChangeFunction& function, void* userData) {
    ClearError();
    SetSuccessCnt(0);
    TraceMessage(QStringLiteral("Starting ChangeFileDetails"));
    TZAZipFile& archive = PrepareZip(true, false);
    int result = 0;
    const int selected = SelectFromLists(archive);
    if (selected < 0) {
        // Any nonzero result set here keeps the loop below from starting.
        result = -kZipIdSkippingNotAllowed;
    } else if (selected == 0) {
        TraceMessage(QStringLiteral("nothing selected"));
        ReportIdText(kZipIdNothingToDo, {});
        result = -kZipIdNothingToDo;
    }
    int changed = 0;
    try {
        for (int index = archive.NextSelected(-1); result == 0 && index != kNotFound;
             index = archive.NextSelected(index)) {
            TZAIRec& record = *archive.Entry(index);
            const QString name = record.FileName();
            TraceMessage(QStringLiteral("Changing: ") + name);
            // Cleared for each entry, or a refusal could be reported with the name an earlier
            // entry was refused.
            refusedName_.clear();
            const int answer = function(record, userData);
            if (answer != 0) {
                TraceMessage(QString::asprintf("error [%d] for : %s", answer, qPrintable(name)));
                ExcludeSpecs().append(name, answer);
                // A true answer means the skip is not accepted: the whole run fails and no entry
                // is saved, not even those changed before.
                if (ReportSkipped(name, answer, kSkipCannotDo)) {
                    result = -kZipIdSkippingNotAllowed;
                    break;
                }
                // A record's refusal is a message id: the skip alone would leave its bare text,
                // "%s" unfilled, and tell no one. The caller learns of each one once, with the
                // name it concerns, and no dialog stops the loop.
                if (answer < 0)
                    ReportFmtError(-answer, false, {refusedName_.isEmpty() ? name : refusedName_});
            }
            // Read from the record again, because the function may have renamed it; "name" still
            // holds the old one.
            IncludeSpecs().append(record.FileName());
            // The dirty bit decides, not the answer: an entry visited without a change is not
            // counted, and when none changed the archive is not rewritten.
            if (record.TestStatusBit(zsbDirty)) {
                TraceMessage(QStringLiteral("Changed: ") + record.FileName());
                ++changed;
            }
            CheckCancel();
        }
    } catch (const EZipArchiver& e) {
        // The id may carry either sign; callers expect failures below zero.
        result = -std::abs(e.id());
    } catch (const std::exception&) {
        result = -kZipIdErrorException;
    }
    if (result == 0 && changed > 0) {
        TraceMessage(QStringLiteral("saving changes"));
        try {
            Rewrite(archive, -1, true);
        } catch (...) {
            // The records hold changes the file never took.
            ReloadZip();
            // Passed on only after the reload, so whoever catches it finds the records as the file
            // has them.
            throw;
        }
        SetSuccessCnt(changed);
        List();
    } else if (result != 0 && anyDirty(archive)) {
        // A failed run saves nothing, so changes already made to records are dropped by reading
        // the file again.
        ReloadZip();
    }
    TraceMessage(QStringLiteral("finished ChangeFileDetails"));
    return result;
}

void TZAWorker::Rename(const std::vector<TZARenameRec>& items, quint32 dateTime,
                       TZARenameOpts options) {
    // Worked on as a copy, since both names of each item are brought to backslashes.
    std::vector<TZARenameRec> renames = items;
    for (TZARenameRec& item : renames) {
        item.oldName = SetSlash(item.oldName, SlashMode::ToBackslash);
        item.newName = SetSlash(item.newName, SlashMode::ToBackslash);
        // All items are checked before any record is touched, so this failure leaves the archive
        // unchanged.
        if (item.oldName.contains(QLatin1Char('*')) || item.oldName.contains(QLatin1Char('?')))
            throw EZipArchiver::fromId(kZipIdWildcardName, true);
    }
    // Without specs the renames are tried on every entry.
    if (IncludeSpecs().isEmpty())
        IncludeSpecs().append(QStringLiteral("*.*"));
    const int result = ChangeFileDetails(
        [&](TZADirRec& record, void*) { return RenameEntry(record, renames, dateTime, options); },
        nullptr);
    // Only a failure of the whole run is thrown. A single refused entry that did not stop the loop
    // has been reported by then, and this method returns normally.
    if (result < 0)
        throw EZipArchiver::fromId(-result, true);
}

// Applies the items in their order. Under zroAll a later item sees the name an earlier one
// produced; under the other options the first match ends the search.
int TZAWorker::RenameEntry(TZADirRec& record, const std::vector<TZARenameRec>& items,
                           quint32 dateTime, TZARenameOpts options) {
    QString name = record.FileName();
    const bool bySpec = options == TZARenameOpts::zroSpec;
    int result = 0;
    for (const TZARenameRec& item : items) {
        // A new name of "|" keeps the entry's name, while the item's comment and date still apply.
        const bool wantsName = item.newName != QStringLiteral("|") && item.newName != name;
        // Counted from 1, 0 for no match: an empty old name, found everywhere by a plain search,
        // matches nothing.
        qsizetype position = 0;
        if (bySpec) {
            if (!SpecMatch(item.oldName, name))
                continue;
        } else {
            // Both sides are folded, so case does not matter, and only the first occurrence
            // counts. Old name "old" in "docs\Old.txt" is found at index 5, giving position 6.
            if (!item.oldName.isEmpty())
                position = foldUpper(name).indexOf(foldUpper(item.oldName)) + 1;
            if (position == 0)
                continue;
        }
        if (wantsName) {
            // By spec the whole name is replaced, otherwise just the part found. With position 6,
            // "old" and "new", left(5) is "docs\" and mid(8) is ".txt", which gives
            // "docs\new.txt".
            const QString renamed = bySpec ? item.newName
                                           : name.left(position - 1) + item.newName +
                                                 name.mid(position - 1 + item.oldName.size());
            result = record.SetFileName(renamed);
            if (result == 0)
                name = record.FileName();
            else
                refusedName_ = renamed;
        }
        // An empty comment leaves the entry's own in place; one that starts with a null character
        // clears it.
        if (result == 0 && !item.comment.isEmpty())
            result =
                record.SetFileComment(item.comment.front() == QChar(0) ? QString() : item.comment);
        if (result == 0) {
            // The item's own date goes before the one given for all; with both 0 the entry keeps
            // its date.
            const quint32 when = item.dateTime != 0 ? item.dateTime : dateTime;
            if (when != 0)
                result = record.SetDosDateTime(when);
        }
        if (options != TZARenameOpts::zroAll)
            break;
    }
    return result;
}

}  // namespace zip
