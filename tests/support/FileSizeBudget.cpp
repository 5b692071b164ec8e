#include "tests/support/FileSizeBudget.h"

#include <algorithm>

namespace testing_support {

FileSizeBudget::FileSizeBudget(rlim_t bytes) {
    // Past the limit the kernel also raises SIGXFSZ, whose default action ends the process;
    // ignored, the write fails with EFBIG instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction_);
    getrlimit(RLIMIT_FSIZE, &previousLimit_);
    rlimit limited = previousLimit_;
    limited.rlim_cur =
        previousLimit_.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, previousLimit_.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeBudget::~FileSizeBudget() {
    setrlimit(RLIMIT_FSIZE, &previousLimit_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
}

}  // namespace testing_support
