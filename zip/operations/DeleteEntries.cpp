// Deleting the selected entries: the archive is rebuilt from the others, or goes when none
// stay.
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

void TZAWorker::DeleteSelected(TZAZipFile& archive) {
    const int before = archive.EntryCount();
    // An entry two specs match is still one entry: counted twice, the others would go too.
    const int remaining = before - CountSelected(archive);
    if (remaining == 0) {
        archive.Close();
        if (archive.EraseOld(archive.FileName(), DeleteToTrash()) != 0)
            throw EZipArchiver::fromId(kZipIdWriteError, true);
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
