// The settings block of a stub compressed and expanded by the engine. Compression is optional:
// a failed run leaves the block plain and the operation's error and count as they were.
#include <QBuffer>

#include "zip/component/TZADLLOpr.h"

namespace zip {

namespace {

// Refuses to grow past the size the header states, so that a crafted block cannot expand
// without end.
class CappedBuffer final : public QBuffer {
public:
    explicit CappedBuffer(qint64 cap) : cap_(cap) {}

protected:
    qint64 writeData(const char* data, qint64 length) override {
        if (pos() + length > cap_)
            return -1;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 cap_;
};

}  // namespace

std::optional<QByteArray> TZADLLOpr::DeflateBlock(const QByteArray& plain, quint32& crc) {
    const int errCode = ErrCode();
    const QString errText = ErrText();
    const int successCount = SuccessCnt();
    QBuffer input;
    input.setData(plain);
    input.open(QIODevice::ReadOnly);
    QBuffer output;
    output.open(QIODevice::ReadWrite);
    TZADeflates method = TZADeflates::zdDeflate;
    crc = 0;
    Deflate(&output, &input, plain.size(), method, crc);
    const bool deflated = SuccessCnt() == 1 && method == TZADeflates::zdDeflate;
    SetSuccessCnt(successCount);
    if (!deflated) {
        TakeError(errCode, errText);
        return std::nullopt;
    }
    return output.data();
}

std::optional<QByteArray> TZADLLOpr::UndeflateBlock(const QByteArray& packed, qsizetype plainSize) {
    const int successCount = SuccessCnt();
    QBuffer input;
    input.setData(packed);
    input.open(QIODevice::ReadOnly);
    CappedBuffer output(plainSize);
    output.open(QIODevice::ReadWrite);
    TZADeflates method = TZADeflates::zdDeflate;
    quint32 crc = 0;
    Undeflate(&output, &input, packed.size(), method, crc);
    const bool expanded = SuccessCnt() == 1;
    SetSuccessCnt(successCount);
    if (!expanded)
        return std::nullopt;
    return output.data();
}

}  // namespace zip
