#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "zip/engine/ZipEngineAbi.h"

namespace zip {

// The operator's replies to the engine's status callbacks. The engine reads a reply through the
// record's text after the callback has returned, so it lives in a buffer held here until the
// next one.
class TZECallback {
public:
    // A text the engine handed over: UTF-16 when the record is wide, else UTF-8; none is empty.
    static QString Text(const engine::abi::StatusRecord& record, const void* text);
    // 8-bit text (the record turns narrow) or binary data (its width stays); argument 1 becomes
    // the length in bytes.
    void Reply(engine::abi::StatusRecord& record, const QByteArray& bytes, bool text);
    // UTF-16 text: the record turns wide; argument 1 stays as it was.
    void ReplyWide(engine::abi::StatusRecord& record, const QString& text);

private:
    std::vector<char> buffer_;
};

}  // namespace zip
