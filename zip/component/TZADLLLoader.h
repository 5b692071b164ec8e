#pragma once

#include <QString>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/files/CodeLibrary.h"
#include "zip/engine/ZipEngineAbi.h"

namespace zip {

class TZADLLOpr;

// "Failed to load %s": the engine library could not be loaded from the path.
inline constexpr int kZipIdFailedToLoad = 10650;
// Where the engine is looked for when no folder is set for it.
QString DefaultEnginePath();

// The one engine library of the process: loaded when an operation first needs it, checked for
// the right generation, counted per operation object and unloaded when the last one lets go.
class TZADLLLoader {
public:
    static TZADLLLoader& instance();

    // The worker's count (1 or more), or -1 when the engine could not be loaded.
    int Acquire(TZADLLOpr& worker);
    // The worker's count left, -1 when it had none; unloads when no user is left.
    int Release(TZADLLOpr& worker);
    // The engine's result, or -1 when it could not be loaded. The handle is always zeroed.
    int ExecCommand(TZADLLOpr& worker, engine::abi::CommandBlock& block, std::int32_t& handle);
    void AbortCommand(TZADLLOpr& worker, std::int32_t handle);
    void Forget(TZADLLOpr& worker);
    int AcquireVersion(TZADLLOpr& worker);
    bool IsUser(const TZADLLOpr& worker);
    int LoadedPrivVersion();
    QString LoadedPath();
    bool IsLoaded();
    // This program carries no copy of the engine among its resources.
    static int LoadResDll() { return -1; }

private:
    TZADLLLoader() = default;
    struct Count {
        TZADLLOpr* worker = nullptr;
        int count = 0;
    };

    int FindUser(const TZADLLOpr& worker) const;
    int LoadLib(TZADLLOpr& worker);
    int LoadLibFrom(TZADLLOpr& worker, const QString& path, bool mustExist);
    void UnloadLib();
    void ClearEntries();
    [[noreturn]] void failLoad(TZADLLOpr& worker, const QString& path);

    std::recursive_mutex lock_;
    std::vector<Count> users_;
    platform::CodeLibrary library_;
    engine::abi::ExecFunction exec_ = nullptr;
    engine::abi::AbortFunction abort_ = nullptr;
    QString banner_;
    QString enginePath_ = QStringLiteral("ZipEngine190.dll");
    QString loadPath_;
    QString lastError_;
    int loadingDepth_ = 0;
    int version_ = 0;
    int privVersion_ = 0;
};

}  // namespace zip
