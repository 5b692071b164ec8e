#pragma once

#include <QByteArray>

#include "zip/archive/ZipFile.h"

namespace zip {

class TZAWAux;

// The extra blocks a detached program's directory keeps of an entry's field: Zip64, the
// Unicode path, and NTFS times only when longer than 35 bytes.
QByteArray DetachedExtra(const QByteArray& field);

// The bytes a detached program holds after its stub for the directory of `archive`: a central
// header per entry without comment and with the kept blocks, then the end records.
qint64 DetachedDirectorySize(const TZAZipFile& archive);

// Writes the program that sits beside a multi-part set: the stub, then a copy of the set's
// central directory and end records, numbered as the part after the set's last one, so that
// opening the program finds its entries on the parts.
class TZALoader : public TZAZipFile {
public:
    explicit TZALoader(TZAWAux& worker);

    // Lists every entry of the set just written.
    void SetSpanSource(TZAZipFile& source);

protected:
    int PrepareCommit() override;

private:
    TZAWAux& worker_;
    TZAZipFile* source_ = nullptr;
};

}  // namespace zip
