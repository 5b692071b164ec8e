// Deleting the selected entries: the archive is rebuilt from the others, or goes with every
// file it is made of when none stay.
#include <QFileInfo>

#include "zip/archive/ZipFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/Worker.h"

namespace zip {

namespace {

constexpr int kToggle = 2;

}  // namespace

void TZAWorker::Delete() {
    ClearError();
    const TZAZipFile* current = CentralDir().CurrentArchive();
    if (!current || current->EntryCount() == 0 || IncludeSpecs().isEmpty()) {
        ReportId(kZipIdNothingToDelete, true);
        return;
    }
    TZAZipFile& archive = PrepareZip(true, false);
    const int selected = SelectFromLists(archive);
    if (selected < 0) {
        ReportIdText(kZipIdSkippingNotAllowed, {});
        return;
    }
    if (selected == 0) {
        ReportIdText(kZipIdNothingToDelete, {});
        return;
    }
    DeleteSelected(archive);
}

void TZAWorker::EraseWholeArchive(TZAZipFile& archive) {
    archive.Close();
    // The files the archive is made of, as the names lead to them: a link's file, every part
    // of a set, and the program that led to the parts.
    QStringList files = PlacedPartsOf(archive);
    const QString named = PlacedName(ArchiveName());
    if (!files.contains(named) && fileSystem().status(named).exists)
        files.prepend(named);
    for (const QString& file : files) {
        if (archive.EraseOld(file, DeleteToTrash()) > 0)
            throw EZipArchiver::fromId(kZipIdWriteError, true);
    }
    // The user deleted the archive by this name: a link to it would now lead nowhere.
    if (QFileInfo(ArchiveName()).isSymLink() && !fileSystem().remove(ArchiveName()))
        throw EZipArchiver::fromId(kZipIdWriteError, true);
}

void TZAWorker::DeleteSelected(TZAZipFile& archive) {
    const int before = archive.EntryCount();
    // An entry two specs match is still one entry: counted twice, the others would go too.
    const int remaining = before - CountSelected(archive);
    if (remaining == 0) {
        EraseWholeArchive(archive);
        SetSuccessCnt(0);
        CentralDir().Attach(nullptr);
        return;
    }
    for (int index = 0; index < before; ++index) {
        const TZAIRec& record = *archive.Entry(index);
        if (record.TestStatusBit(zsbSelected))
            IncludeSpecs().append(record.FileName());
    }
    archive.SelectSpec(QStringLiteral("*"), kToggle);
    const int written = Rewrite(archive, remaining, false);
    SetSuccessCnt(before - written);
    List();
}

}  // namespace zip
