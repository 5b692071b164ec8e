/*
 * Passes file calls on to the real file system after each has gone through enter(), which logs it,
 * counts it and decides whether it fails. Opened and created files come back wrapped in a
 * LoggedHandle that reports to the same object, so the counts run across all files together.
 * Writes also pass the short-write setting and the byte budget. Seeking, sizes, truncation and the
 * calls not overridden here, such as a status by path, are neither logged nor made to fail. A test
 * sets its failures first, then runs the work, as the counts start with the object.
 */
#include "tests/support/FaultInjectingFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace testing_support {

namespace {

using Call = FaultInjectingFileSystem::Call;

// Holds a reference to the file system that made it, so that object must outlive every handle it
// gave out.
class LoggedHandle final : public zip::FileHandle {
public:
    LoggedHandle(FaultInjectingFileSystem& owner, std::unique_ptr<zip::FileHandle> inner)
        : owner_(owner), inner_(std::move(inner)) {}

    qint64 read(char* buffer, qint64 count) override {
        return owner_.enter(Call::Read) ? -1 : inner_->read(buffer, count);
    }
    qint64 write(const char* buffer, qint64 count) override {
        if (owner_.enter(Call::Write))
            return -1;
        // enter() above has just set this for the current write, so it must be read before another
        // call enters.
        const qint64 missing = owner_.missingOnThisWrite();
        const qint64 granted = owner_.grant(count);
        if (missing <= 0 && granted == count)
            return inner_->write(buffer, count);
        // A full budget fails outright, but a write of zero bytes is no failure and goes on.
        if (granted == 0 && count > 0) {
            errno = ENOSPC;
            return -1;
        }
        // The tighter of the two limits wins: of 100 bytes with 10 missing and the full 100
        // granted, 90 are put; with only 40 granted, 40 are. The first case reports 100 if the
        // loss is to go unnoticed, otherwise 90 with ENOSPC set. A loss larger than the write puts
        // nothing.
        const qint64 allowed = std::min(granted, count > missing ? count - missing : 0);
        const qint64 put = inner_->write(buffer, allowed);
        if (missing > 0 && owner_.shortWriteUnreported() && put == allowed && granted == count)
            return count;
        errno = ENOSPC;
        return put;
    }
    qint64 seek(qint64 offset, int origin) override { return inner_->seek(offset, origin); }
    qint64 size() override { return inner_->size(); }
    zip::FileStatus status() override {
        // The default status stands for the failure; enter() has set errno.
        return owner_.enter(Call::Stat) ? zip::FileStatus{} : inner_->status();
    }
    bool truncate() override { return inner_->truncate(); }
    bool setMode(quint32 mode) override {
        return !owner_.enter(Call::SetMode) && inner_->setMode(mode);
    }
    bool sync() override { return !owner_.enter(Call::Sync) && inner_->sync(); }
    bool close() override {
        const bool failed = owner_.enter(Call::Close);
        // The real file is closed even when the call is to fail, so no descriptor leaks; the
        // injected errno is kept aside because that close may change it.
        const int error = errno;
        const bool closed = inner_->close();
        errno = failed ? error : errno;
        return closed && !failed;
    }

private:
    FaultInjectingFileSystem& owner_;
    std::unique_ptr<zip::FileHandle> inner_;
};

}  // namespace

void FaultInjectingFileSystem::forEachFailingCall(
    const FaultInjectingFileSystem& counting,
    const std::function<void(FaultInjectingFileSystem&, Call, int)>& attempt,
    std::span<const Call> calls, int createError) {
    for (const Call call : calls) {
        const int error = call == Call::Rename ? EXDEV : (call == Call::Create ? createError : EIO);
        // The counting run must have done the same work without failures, as its totals set the
        // range: three writes give three attempts, a kind it never saw gives none.
        for (int nth = 1; nth <= counting.count(call); ++nth) {
            SCOPED_TRACE(testing::Message() << nameOf(call).toStdString() << " #" << nth);
            FaultInjectingFileSystem failing;
            failing.failCall(call, nth, error);
            attempt(failing, call, nth);
        }
    }
}

QString FaultInjectingFileSystem::nameOf(Call call) {
    // Indexed by the enum's value, so the order here must follow the declaration of Call.
    static const char* const names[] = {"open",     "create", "read",  "write", "fsync",
                                        "close",    "chmod",  "times", "link",  "rename",
                                        "fsyncdir", "remove", "trash", "fstat"};
    return QString::fromLatin1(names[static_cast<int>(call)]);
}

void FaultInjectingFileSystem::failCall(Call call, int nth, int error) {
    // One failure is kept for each kind; a second setting for the same kind replaces the first.
    failures_[call] = {nth, error};
}

void FaultInjectingFileSystem::shortenWrite(int nth, qint64 missing, bool unreported) {
    shortWrite_ = nth;
    shortBy_ = missing;
    unreported_ = unreported;
}

int FaultInjectingFileSystem::count(Call call) const {
    const auto found = counts_.find(call);
    return found == counts_.end() ? 0 : found->second;
}

qint64 FaultInjectingFileSystem::grant(qint64 count) {
    if (budget_ < 0)
        return count;
    // With a budget of 10, two writes of 8 are granted 8 and then 2, and the next one 0. A
    // negative budget means no limit.
    const qint64 granted = std::min(budget_, count);
    budget_ -= granted;
    return granted;
}

bool FaultInjectingFileSystem::enter(Call call) {
    log << nameOf(call);
    // Failing calls are counted and logged too, so the nth call means the nth attempt, not the nth
    // success.
    const int nth = ++counts_[call];
    missing_ = call == Call::Write && nth == shortWrite_ ? shortBy_ : 0;
    // A kind that fails on every call is checked first and hides a failure set for a single call.
    if (const auto always = always_.find(call); always != always_.end()) {
        errno = always->second;
        return true;
    }
    const auto failure = failures_.find(call);
    if (failure == failures_.end() || failure->second.first != nth)
        return false;
    errno = failure->second.second;
    return true;
}

std::unique_ptr<zip::FileHandle> FaultInjectingFileSystem::wrap(
    std::unique_ptr<zip::FileHandle> handle) {
    // A real open or creation that failed stays null instead of becoming a handle around nothing.
    if (!handle)
        return nullptr;
    return std::make_unique<LoggedHandle>(*this, std::move(handle));
}

std::unique_ptr<zip::FileHandle> FaultInjectingFileSystem::open(const QString& path, int access) {
    return enter(Call::Open) ? nullptr : wrap(real().open(path, access));
}

std::unique_ptr<zip::FileHandle> FaultInjectingFileSystem::create(const QString& path) {
    return enter(Call::Create) ? nullptr : wrap(real().create(path));
}

std::unique_ptr<zip::FileHandle> FaultInjectingFileSystem::createUnique(const QString& folder,
                                                                        const QString& prefix,
                                                                        QString& name) {
    // Shares one count with create(), so a failure set for the nth creation may hit either of
    // them.
    return enter(Call::Create) ? nullptr : wrap(real().createUnique(folder, prefix, name));
}

bool FaultInjectingFileSystem::rename(const QString& from, const QString& to) {
    // The short circuit keeps the disk untouched when the failure is injected.
    return !enter(Call::Rename) && real().rename(from, to);
}

bool FaultInjectingFileSystem::link(const QString& existing, const QString& newName) {
    return !enter(Call::Link) && real().link(existing, newName);
}

bool FaultInjectingFileSystem::syncFolder(const QString& folder) {
    return !enter(Call::SyncFolder) && real().syncFolder(folder);
}

bool FaultInjectingFileSystem::setModified(const QString& path, qint64 modifiedNs) {
    return !enter(Call::SetModified) && real().setModified(path, modifiedNs);
}

bool FaultInjectingFileSystem::remove(const QString& path) {
    return !enter(Call::Remove) && real().remove(path);
}

bool FaultInjectingFileSystem::moveToTrash(const QString& path, const QString& originalPath) {
    return !enter(Call::Trash) && real().moveToTrash(path, originalPath);
}

}  // namespace testing_support
