#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace zip {

// Expands the component's own LZ77 form (a 4-byte little-endian expanded size, then groups of a
// flag byte and eight literal or 12-bit-offset match tokens over a 4096-byte ring) from the
// next `regionSize` bytes of `input` into `output`. 0 on success; -2 when the region was used up
// but the expanded size differs; -1 when the input ended early. A region size of 0 reads to the
// end of the input.
qint32 UnpackLZ77(QIODevice& output, QIODevice& input, qint32 regionSize);

struct Unpacked {
    qint32 result;
    QByteArray bytes;
};
// The same over bytes in memory.
Unpacked UnpackLZ77(const QByteArray& input, qint32 regionSize);

}  // namespace zip
