#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testing_support {

// The disk as it fills: while the object lives, no file this process writes can grow beyond
// `bytes`; a write past the budget is cut short and then fails, as it does on a full disk.
// Only files written while the budget holds are affected, so each step of a test sets its own.
class FileSizeBudget {
public:
    explicit FileSizeBudget(rlim_t bytes);
    ~FileSizeBudget();
    FileSizeBudget(const FileSizeBudget&) = delete;
    FileSizeBudget& operator=(const FileSizeBudget&) = delete;

private:
    rlimit previousLimit_{};
    struct sigaction previousAction_ {};
};

}  // namespace testing_support
