#include "runtime/zipengine/EngineExec.h"

#include <new>

#include "runtime/zipengine/ExtractRun.h"

namespace zipengine {

namespace {

// Only extraction and testing are built: adding and the single-stream forms are refused.
bool acceptable(const abi::CommandBlock* block) {
    if (block == nullptr || block->status == nullptr || block->stream == nullptr ||
        block->check != abi::kCommandCheck || block->version != abi::kInterfaceVersion ||
        block->streamOperation != nullptr)
        return false;
    const std::uint32_t options = block->options;
    return (options & 0x1) == 0 && (options & (abi::kOptionExtract | abi::kOptionTest)) != 0;
}

template <class Body>
std::int32_t guarded(abi::CommandBlock* block, Body&& body) noexcept {
    if (!acceptable(block))
        return abi::kResultRefused;
    try {
        const RunHandle handle;
        ExtractRun run(*block, handle);
        return body(run);
    } catch (const RunEnd& end) {
        return end.result;
    } catch (const std::bad_alloc&) {
        return -abi::kNoMemory;
    } catch (...) {
        return -abi::kFatal;
    }
}

}  // namespace

std::int32_t execute(abi::CommandBlock* block) noexcept {
    return guarded(block, [](ExtractRun& run) { return run.execute(); });
}

std::int32_t executeOn(abi::CommandBlock* block, const ArchiveSource& source) noexcept {
    return guarded(block, [&](ExtractRun& run) { return run.executeOn(source); });
}

}  // namespace zipengine
