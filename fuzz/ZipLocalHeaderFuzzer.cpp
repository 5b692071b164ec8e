// Any bytes as the local header that a fixed central record points at: the check answers 0
// or a message id and never reads outside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/support/FuzzFile.h"
#include "tests/zip/RecordOwnerDouble.h"
#include "zip/archive/HeaderRecord.h"
#include "zip/archive/RecordBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray central;
    zip::put32(central, zip::kCentralSignature);
    for (const int value : {20, 20, 0, 0})
        zip::put16(central, value);
    for (const int value : {0, 0, 5, 5})
        zip::put32(central, value);
    for (const int value : {5, 0, 0, 0, 0})
        zip::put16(central, value);
    zip::put32(central, 0);
    zip::put32(central, 0);
    central += "a.txt";
    const QString path = fuzz_support::inputFile("local.zip", data, size, central);
    if (path.isEmpty())
        return 0;
    testing_support::RecordOwnerDouble owner;
    owner.file.SetFileName(path);
    if (!owner.file.Open(0) || owner.file.Seek(qint64(size), 0) != qint64(size))
        return 0;
    zip::TZAIRec record(owner);
    if (record.Read() != 0)
        std::abort();
    const int result = record.CheckLocalHeader();
    if (result > 0 || (result < 0 && result != -11012))
        std::abort();
    return 0;
}
