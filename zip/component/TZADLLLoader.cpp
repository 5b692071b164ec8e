/*
 * Maps the engine library into the process on the first use and drops it after the last, keeping a
 * table of how often each operation object holds it. Acquire and Release move those counts under
 * one lock. A load runs from Acquire through LoadLib, which picks the path, to LoadLibFrom, which
 * resolves the entry points and checks the version. ExecCommand wraps a call into the engine in
 * such a pair. A failed load throws inside the loader, but Acquire hands the exception to the
 * worker and answers -1.
 */
#include "zip/component/TZADLLLoader.h"

#include <QDir>
#include <QFileInfo>

#include "platform/files/Folders.h"
#include "platform/files/RuntimeLibraryNames.h"
#include "zip/component/EZipArchiver.h"
#include "zip/component/TZADLLOpr.h"

namespace zip {

namespace {

namespace abi = engine::abi;

constexpr int kIdLoaded = 10652;
constexpr int kIdUnloaded = 10653;
constexpr int kIdLoadError = 10654;
const QString kEngineFile = QStringLiteral("ZipEngine190.dll");
constexpr int kNameCapacity = 260;

}  // namespace

TZADLLLoader& TZADLLLoader::instance() {
    static TZADLLLoader loader;
    return loader;
}

// Free slots hold a null worker, so they never match. The methods that call this take the lock
// first.
int TZADLLLoader::FindUser(const TZADLLOpr& worker) const {
    for (std::size_t i = 0; i < users_.size(); ++i) {
        if (users_[i].worker == &worker)
            return static_cast<int>(i);
    }
    return -1;
}

QString DefaultEnginePath() {
    return platform::runtimeFilePath(kEngineFile);
}

// The count is entered before the library is looked at, so a worker gets its slot even when
// another has already loaded the engine. A first use gives 1, a second by the same worker 2.
int TZADLLLoader::Acquire(TZADLLOpr& worker) {
    const std::lock_guard lock(lock_);
    int slot = FindUser(worker);
    int result = 1;
    if (slot >= 0) {
        result = ++users_[static_cast<std::size_t>(slot)].count;
    } else {
        for (std::size_t i = 0; i < users_.size() && slot < 0; ++i) {
            if (users_[i].worker == nullptr)
                slot = static_cast<int>(i);
        }
        if (slot < 0) {
            slot = static_cast<int>(users_.size());
            // The table grows by four: with slots 0 to 3 taken, the new worker gets slot 4 and 5
            // to 7 stay free.
            users_.resize(users_.size() + 4);
        }
        users_[static_cast<std::size_t>(slot)] = {&worker, 1};
    }
    if (library_.isLoaded())
        return result;
    int version = 0;
    // The lock is recursive, so a report made during a load can come back here on the same thread.
    // The depth keeps such a call from starting a second load; it fails with -1 while the library
    // is not yet loaded.
    if (++loadingDepth_ == 1) {
        try {
            version = LoadLib(worker);
        } catch (const std::exception& e) {
            worker.ReportException(e);
            version = -1;
        }
    }
    --loadingDepth_;
    if (version < abi::EngineInterfaceVersion && !library_.isLoaded()) {
        // The whole slot is freed, so a caller that got -1 holds nothing and owes no Release.
        users_[static_cast<std::size_t>(slot)] = {};
        if (worker.Verbosity() >= 1)
            worker.ReportInfo(kIdLoadError, {qint64{0}, lastError_, loadPath_});
        return -1;
    }
    if (worker.Verbosity() >= 1)
        worker.ReportInfo(kIdLoaded, {enginePath_});
    return result;
}

int TZADLLLoader::Release(TZADLLOpr& worker) {
    const std::lock_guard lock(lock_);
    const int slot = FindUser(worker);
    int result = -1;
    if (slot >= 0) {
        Count& user = users_[static_cast<std::size_t>(slot)];
        result = --user.count;
        if (result <= 0)
            user = {};
    }
    const bool anyUser =
        std::any_of(users_.begin(), users_.end(), [](const Count& c) { return c.count >= 1; });
    if (!anyUser && library_.isLoaded()) {
        // Copied first, because UnloadLib clears enginePath_ and the report still needs it.
        const QString path = enginePath_;
        UnloadLib();
        if (worker.Verbosity() >= 1)
            worker.ReportInfo(kIdUnloaded, {path});
    }
    return result;
}

// The lock is not held while the engine runs, which lets AbortCommand get in from another thread;
// the count taken here keeps the library loaded meanwhile. A worker with no earlier count goes 0,
// 1, 0, so the engine may unload after each command; one that already holds 1 goes to 2 and back.
int TZADLLLoader::ExecCommand(TZADLLOpr& worker, abi::CommandBlock& block, std::int32_t& handle) {
    if (Acquire(worker) <= 0) {
        handle = 0;
        return -1;
    }
    int result = -1;
    try {
        result = exec_(&block);
    } catch (...) {
        Release(worker);
        handle = 0;
        throw;
    }
    Release(worker);
    handle = 0;
    return result;
}

void TZADLLLoader::AbortCommand(TZADLLOpr& worker, std::int32_t handle) {
    const std::lock_guard lock(lock_);
    if (IsUser(worker) && library_.isLoaded() && abort_ != nullptr)
        abort_(handle);
}

// Drops the worker's whole count at once but leaves the library loaded; a later Release that finds
// no users unloads it.
void TZADLLLoader::Forget(TZADLLOpr& worker) {
    const std::lock_guard lock(lock_);
    const int slot = FindUser(worker);
    if (slot >= 0)
        users_[static_cast<std::size_t>(slot)] = {};
}

// On success the count stays taken, so the caller has to match it with Release.
int TZADLLLoader::AcquireVersion(TZADLLOpr& worker) {
    return Acquire(worker) >= 1 ? version_ : 0;
}

bool TZADLLLoader::IsUser(const TZADLLOpr& worker) {
    const std::lock_guard lock(lock_);
    const int slot = FindUser(worker);
    return slot >= 0 && users_[static_cast<std::size_t>(slot)].count >= 1;
}

int TZADLLLoader::LoadedPrivVersion() {
    const std::lock_guard lock(lock_);
    return library_.isLoaded() ? privVersion_ : 0;
}

QString TZADLLLoader::LoadedPath() {
    const std::lock_guard lock(lock_);
    return library_.isLoaded() ? enginePath_ : QString();
}

bool TZADLLLoader::IsLoaded() {
    const std::lock_guard lock(lock_);
    return library_.isLoaded();
}

// Where the engine comes from: the data folder when no folder is given, else the folder (under
// the program's folder when it starts with ".") or the file it names.
int TZADLLLoader::LoadLib(TZADLLOpr& worker) {
    if (library_.isLoaded())
        return version_;
    QString directory = worker.EngineDirectory();
    if (directory.endsWith(u'\\') || directory.endsWith(u'/'))
        directory.chop(1);
    if (directory == QLatin1String("><"))
        return LoadResDll() > abi::EngineMinPrivVersion ? version_ : 0;
    QString base;
    if (!directory.isEmpty()) {
        directory.replace(u'\\', u'/');
        base =
            directory.startsWith(u'.') ? platform::programFolder() + u'/' + directory : directory;
        // A name ending in so or dll, in either case, is taken as the library file itself;
        // anything else is a folder.
        const QFileInfo named(base);
        if (named.suffix().compare(QLatin1String("so"), Qt::CaseInsensitive) == 0 ||
            named.suffix().compare(QLatin1String("dll"), Qt::CaseInsensitive) == 0) {
            LoadLibFrom(worker, platform::runtimeFileName(base), true);
            return version_;
        }
        // The part up to the last slash is tested: for "/opt/app/engine" that is "/opt/app/". If
        // it is no folder, the default path is used.
        const int separator = base.lastIndexOf(u'/');
        if (separator >= 0 && !QFileInfo(base.left(separator + 1)).isDir())
            base.clear();
    }
    const QString path =
        base.isEmpty() ? DefaultEnginePath() : base + u'/' + platform::runtimeFileName(kEngineFile);
    LoadLibFrom(worker, path, true);
    return version_;
}

int TZADLLLoader::LoadLibFrom(TZADLLOpr& worker, const QString& path, bool mustExist) {
    if (library_.isLoaded())
        library_.unload();
    ClearEntries();
    lastError_.clear();
    loadPath_ = path;
    if (library_.load(path)) {
        // Each lookup runs only if the one before succeeded, so a non-null banner proves that all
        // six entry points exist. Otherwise version_ keeps the 0 from ClearEntries for the range
        // check below.
        exec_ = library_.resolveAs<abi::ExecFunction>("ZE_Exec");
        const auto version =
            exec_ ? library_.resolveAs<abi::VersionFunction>("ZE_Version") : nullptr;
        const auto priv =
            version ? library_.resolveAs<abi::PrivVersionFunction>("ZE_PrivVersion") : nullptr;
        abort_ = priv ? library_.resolveAs<abi::AbortFunction>("ZE_Abort") : nullptr;
        const auto name = abort_ ? library_.resolveAs<abi::NameFunction>("ZE_Name") : nullptr;
        const auto banner = name ? library_.resolveAs<abi::BannerFunction>("ZE_Banner") : nullptr;
        lastError_ = library_.errorString();
        if (banner != nullptr) {
            privVersion_ = priv();
            version_ = version();
            // One unit longer than the size passed and zeroed, so a name of all 260 units still
            // ends in a null.
            char16_t buffer[kNameCapacity + 1] = {};
            std::int32_t size = kNameCapacity;
            name(buffer, &size, 1);
            enginePath_ = QString::fromUtf16(buffer);
            banner_ = QString::fromLatin1(banner());
        }
        if (version_ < abi::EngineInterfaceVersion || version_ > abi::kHighestInterfaceVersion) {
            const QString used = enginePath_.isEmpty() ? path : enginePath_;
            UnloadLib();
            if (mustExist)
                failLoad(worker, used);
            return 0;
        }
        return privVersion_;
    }
    lastError_ = library_.errorString();
    ClearEntries();
    if (mustExist)
        failLoad(worker, path);
    return 0;
}

void TZADLLLoader::failLoad(TZADLLOpr& worker, const QString& path) {
    if (worker.Verbosity() >= 1)
        worker.ReportInfo(kIdLoadError, {qint64{0}, lastError_, loadPath_});
    throw EZipArchiver::formatted(kZipIdFailedToLoad, {path});
}

// The entry points lead into the library's code, so they are cleared together with the unload.
// lastError_ and loadPath_ are kept, because failLoad reports them afterwards.
void TZADLLLoader::UnloadLib() {
    library_.unload();
    ClearEntries();
    enginePath_.clear();
}

void TZADLLLoader::ClearEntries() {
    exec_ = nullptr;
    abort_ = nullptr;
    version_ = 0;
    privVersion_ = 0;
    banner_.clear();
}

}  // namespace zip
