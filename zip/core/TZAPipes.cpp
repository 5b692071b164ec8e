/*
 * Keeps up to ten numbered caller streams, each with the name, size, date and attributes for the
 * entry made from it. A list slot may stay null until At fills it, whereas HasStream and
 * ReleaseOwnedStream only look and create nothing. The ownership flag in each pipe decides whether
 * its destructor or a SetStream(nullptr) deletes the stream.
 */
#include "zip/core/TZAPipes.h"

#include <QDateTime>
#include <utility>

#include "platform/system/Clock.h"
#include "zip/archive/DosDates.h"
#include "zip/component/EZipArchiver.h"

namespace zip {

namespace {

constexpr int kIdIndexOutOfRange = 10110;

}  // namespace

TZAPipeImp::TZAPipeImp()
    : dosDate_(static_cast<quint32>(DateTimeToDos(platform::currentClock().now()))) {}

TZAPipeImp::~TZAPipeImp() {
    if (ownsStream_)
        delete stream_;
}

void TZAPipeImp::dropStream() {
    if (ownsStream_)
        delete stream_;
    // Without this reset the destructor would delete an owned stream a second time.
    stream_ = nullptr;
}

void TZAPipeImp::SetSize(qint64 size) {
    if (!stream_) {
        size_ = 0;
        return;
    }
    size_ = qMin(size, stream_->size());
}

void TZAPipeImp::SetStream(QIODevice* stream) {
    // Passing the current stream again keeps a size set through SetSize and the read position.
    if (stream == stream_)
        return;
    if (!stream) {
        dropStream();
        size_ = 0;
        return;
    }
    stream_ = stream;
    size_ = stream->size();
    stream->seek(0);
}

void TZAPipeListImp::checkIndex(int index) {
    if (index < 0 || index > kMaxPipeIndex)
        throw EZipArchiver::formatted(kIdIndexOutOfRange, {qint64{index}, qint64{kMaxPipeIndex}});
}

TZAPipe& TZAPipeListImp::At(int index) {
    Grow(index + 1);
    auto& slot = pipes_[static_cast<std::size_t>(index)];
    if (!slot)
        slot = std::make_unique<TZAPipeImp>();
    return *slot;
}

void TZAPipeListImp::Grow(int count) {
    // A count of 10 is checked as index 9 and passes; 11 throws before the vector changes.
    checkIndex(count - 1);
    if (Count() < count)
        pipes_.resize(static_cast<std::size_t>(count));
}

void TZAPipeListImp::Put(int index, std::unique_ptr<TZAPipe> pipe) {
    Grow(index + 1);
    pipes_[static_cast<std::size_t>(index)] = std::move(pipe);
}

int TZAPipeListImp::Add(QIODevice* stream, const QString& name, bool ownsStream) {
    const int index = Count();
    // With ten pipes present this throws before the new stream is attached to anything.
    TZAPipe& pipe = At(index);
    pipe.SetStream(stream);
    pipe.SetOwnsStream(ownsStream);
    pipe.SetFileName(name);
    return index;
}

void TZAPipeListImp::MoveTo(TZAPipeListImp& other) {
    other.pipes_ = std::exchange(pipes_, {});
}

bool TZAPipeListImp::HasStream(int index) const {
    return index >= 0 && index < Count() && pipes_[static_cast<std::size_t>(index)] &&
           pipes_[static_cast<std::size_t>(index)]->Stream() != nullptr;
}

void TZAPipeListImp::ReleaseOwnedStream(int index) {
    if (!HasStream(index))
        return;
    TZAPipe& pipe = *pipes_[static_cast<std::size_t>(index)];
    if (pipe.OwnsStream())
        pipe.SetStream(nullptr);
}

}  // namespace zip
