// Choosing the entries an operation works on from the include and exclude lists.
#include "zip/archive/ZipFile.h"
#include "zip/component/Worker.h"

namespace zip {

namespace {

constexpr int kSkipNotFound = 11;

}  // namespace

int TZAWorker::SelectFromLists(TZAZipFile& archive) {
    QStringList skipped;
    archive.SelectFiles(IncludeSpecs().Texts(), ExcludeSpecs().Texts(), &skipped);
    IncludeSpecs().clear();
    ExcludeSpecs().clear();
    for (const QString& spec : skipped) {
        ExcludeSpecs().append(spec, kSkipNotFound);
        if (ReportSkipped(spec, 0, kSkipNotFound))
            return -1;
    }
    return CountSelected(archive);
}

int TZAWorker::CountSelected(const TZAZipFile& archive) {
    int count = 0;
    for (const auto& record : archive.EntryList())
        count += record->TestStatusBit(zsbSelected) ? 1 : 0;
    return count;
}

}  // namespace zip
