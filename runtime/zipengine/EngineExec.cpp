/*
 * Decides from the command block which kind of run is wanted, builds that run and turns each way
 * it can end into a result code. Both entry points classify the block with formOf and then go
 * through guarded, where the run's exceptions stop. The two differ in that executeOn passes an
 * archive source along and refuses single-stream runs.
 */
#include "runtime/zipengine/EngineExec.h"

#include <new>

#include "runtime/zipengine/StreamRuns.h"
#include "runtime/zipengine/add/AddRun.h"
#include "runtime/zipengine/extract/ExtractRun.h"

namespace zipengine {

namespace {

enum class Form { Refused, Extract, Add, Stream };

// Bit 0 marks the add forms; extraction and testing name what they do; a stream-operation
// record makes either one a single-stream run.
Form formOf(const abi::CommandBlock* block) {
    // The null test comes first because the others read the block. The version must match exactly;
    // an older or newer one is refused.
    if (block == nullptr || block->status == nullptr || block->stream == nullptr ||
        block->check != abi::kCommandCheck || block->version != abi::EngineInterfaceVersion)
        return Form::Refused;
    const std::uint32_t options = block->options;
    const bool adding = (options & 0x1) != 0;
    const bool taking = (options & (abi::kOptionExtract | abi::kOptionTest)) != 0;
    // A stream operation is looked at before the add bit, so a block with both becomes a stream
    // run. Without one, adding wins over extracting or testing.
    if (block->streamOperation != nullptr)
        return adding || taking ? Form::Stream : Form::Refused;
    if (adding)
        return Form::Add;
    return taking ? Form::Extract : Form::Refused;
}

template <class Run, class Body>
std::int32_t guarded(abi::CommandBlock* block, Body&& body) noexcept {
    try {
        // The handle is declared before the run, which refers to it, so it is destroyed after the
        // run.
        const RunHandle handle;
        Run run(*block, handle);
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
    switch (formOf(block)) {
        case Form::Extract:
            return guarded<ExtractRun>(block, [](ExtractRun& run) { return run.execute(); });
        case Form::Add:
            return guarded<AddRun>(block, [](AddRun& run) { return run.execute(); });
        case Form::Stream:
            return guarded<StreamRun>(block, [](StreamRun& run) { return run.execute(); });
        case Form::Refused:
            break;
    }
    return abi::kResultRefused;
}

std::int32_t executeOn(abi::CommandBlock* block, const ArchiveSource& source) noexcept {
    switch (formOf(block)) {
        case Form::Extract:
            return guarded<ExtractRun>(block,
                                       [&](ExtractRun& run) { return run.executeOn(source); });
        case Form::Add:
            return guarded<AddRun>(block, [&](AddRun& run) { return run.executeOn(source); });
        // Stream runs end up here as well as refused blocks.
        default:
            break;
    }
    return abi::kResultRefused;
}

}  // namespace zipengine
