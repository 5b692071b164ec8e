// Any bytes as a central header: reading it, decoding its name and comment and looking up
// each extra block it holds stays within what was read.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzFile.h"
#include "tests/zip/RecordOwnerDouble.h"
#include "zip/archive/HeaderRecord.h"
#include "zip/archive/RecordBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz_support::inputFile("central.zip", data, size);
    if (path.isEmpty())
        return 0;
    for (const auto encoding : {zip::TZAEncodingOpts::zeoAuto, zip::TZAEncodingOpts::zeoUPath}) {
        testing_support::RecordOwnerDouble owner;
        owner.encoding = encoding;
        owner.file.SetFileName(path);
        if (!owner.file.Open(0))
            return 0;
        zip::TZAIRec record(owner);
        if (record.Read() < 0)
            return 0;
        record.FileName();
        record.FileComment();
        record.Encoded();
        const QByteArray extra = record.ExtraField();
        for (qsizetype at = 0; at + 4 <= extra.size(); at += 4 + zip::u16(extra, at + 2))
            record.ExtraData(zip::u16(extra, at));
    }
    return 0;
}
