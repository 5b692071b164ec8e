// Any bytes as an archive the component opens: the end record, the whole central directory and
// every local header it points at are read without a crash, a leak or a runaway allocation.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzFile.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/archive/ZipFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz_support::inputFile("open.zip", data, size);
    if (path.isEmpty())
        return 0;
    testing_support::WorkerArchiver zip;
    zip.SetZipFileName(path);
    for (int i = 0; i < zip.Count(); ++i) {
        const auto entry = zip.DirEntry(i);
        entry->FileName();
        entry->FileComment();
        entry->ExtraData(0x0001);
        entry->ExtraData(0x7075);
    }
    if (zip::TZAZipFile* archive = zip.worker().CentralDir().CurrentArchive()) {
        if (archive->Open(0)) {
            for (int i = 0; i < archive->EntryCount(); ++i)
                archive->Entry(i)->CheckLocalHeader();
            archive->Close();
        }
    }
    return 0;
}
