#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace zip {

class TZACore;
class TZAZipFile;

inline constexpr int kZipIdNoTempFile = 11027;

// What a whole-archive copy answers when it stopped on an exception, which it reported.
inline constexpr int kCopyReported = -7;
inline constexpr int kCopyNoMemory = -8;
inline constexpr int kCopyOtherError = -9;

// Reports what stopped a copy and answers its result; a join answers a failed allocation as
// any other failure, a split with a result of its own.
int ReportCopyException(TZACore& worker, std::exception_ptr error, bool splitting);

// The set's own name: the plain name of a numbered set, the last part of the other kind.
QString SetNameOf(const TZAZipFile& archive);

// A file made for one operation's own use, removed when the holder goes.
class ScratchFile {
public:
    explicit ScratchFile(QString name) : name_(std::move(name)) {}
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

private:
    QString name_;
};

}  // namespace zip
