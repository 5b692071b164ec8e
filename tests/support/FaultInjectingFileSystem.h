#pragma once

#include <QStringList>
#include <cerrno>
#include <functional>
#include <map>
#include <span>

#include "tests/support/ForwardingFileSystem.h"

namespace testing_support {

// The machine's file system with a log of every call and chosen failures: the n-th call of a
// kind fails with an errno, or the n-th write comes back short.
class FaultInjectingFileSystem final : public ForwardingFileSystem {
public:
    enum class Call {
        Open,
        Create,
        Read,
        Write,
        Sync,
        Close,
        SetMode,
        SetModified,
        Link,
        Rename,
        SyncFolder,
        Remove,
        Trash,
        Stat
    };

    static constexpr Call kEveryCall[] = {
        Call::Open,       Call::Create,  Call::Read,        Call::Write, Call::Sync,
        Call::Close,      Call::SetMode, Call::SetModified, Call::Link,  Call::Rename,
        Call::SyncFolder, Call::Remove,  Call::Trash,       Call::Stat};

    // The calls that open, read, write and put files in place; a failed removal or probe is
    // left out where a test looks only at the files a run leaves.
    static constexpr Call kFileWritingCalls[] = {
        Call::Open,    Call::Create,      Call::Read, Call::Write,  Call::Sync,      Call::Close,
        Call::SetMode, Call::SetModified, Call::Link, Call::Rename, Call::SyncFolder};

    static QString nameOf(Call call);
    // Runs `attempt` once for every call of `calls` that `counting` saw, each time in a new file
    // system in which that one call, the nth of its kind, fails: a rename with EXDEV (a move
    // across file systems), a creation with `createError`, any other call with EIO. Each run is
    // traced with the call.
    static void forEachFailingCall(
        const FaultInjectingFileSystem& counting,
        const std::function<void(FaultInjectingFileSystem& failing, Call call, int nth)>& attempt,
        std::span<const Call> calls = kEveryCall, int createError = EIO);

    // Counting from 1; a call that fails does nothing.
    void failCall(Call call, int nth, int error);
    // Every call of the kind fails, as on a file system without it (links on FAT, for one).
    void failAlways(Call call, int error) { always_[call] = error; }
    // The n-th write puts `missing` bytes fewer than asked and reports the shorter count, or,
    // `unreported`, the whole count, as a medium that loses bytes unnoticed.
    void shortenWrite(int nth, qint64 missing, bool unreported = false);
    int count(Call call) const;
    // Writes in all files together succeed until `bytes` are written: the write that crosses
    // the budget puts only what is left, every later one fails with ENOSPC, as a full disk does.
    void limitBytes(qint64 bytes) { budget_ = bytes; }
    // The bytes a write of `count` may put under the budget.
    qint64 grant(qint64 count);

    // "kind" lines in call order.
    QStringList log;

    std::unique_ptr<zip::FileHandle> open(const QString& path, int access) override;
    std::unique_ptr<zip::FileHandle> create(const QString& path) override;
    std::unique_ptr<zip::FileHandle> createUnique(const QString& folder, const QString& prefix,
                                                  QString& name) override;
    bool rename(const QString& from, const QString& to) override;
    bool link(const QString& existing, const QString& newName) override;
    bool syncFolder(const QString& folder) override;
    bool setModified(const QString& path, qint64 modifiedNs) override;
    bool remove(const QString& path) override;
    bool moveToTrash(const QString& path, const QString& originalPath) override;

    // True when this call is the one to fail; errno is then set.
    bool enter(Call call);
    qint64 missingOnThisWrite() const { return missing_; }
    bool shortWriteUnreported() const { return unreported_; }

private:
    std::unique_ptr<zip::FileHandle> wrap(std::unique_ptr<zip::FileHandle> handle);

    std::map<Call, int> counts_;
    std::map<Call, std::pair<int, int>> failures_;
    std::map<Call, int> always_;
    int shortWrite_ = 0;
    qint64 shortBy_ = 0;
    bool unreported_ = false;
    qint64 missing_ = 0;
    qint64 budget_ = -1;
};

}  // namespace testing_support
