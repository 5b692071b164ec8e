/*
 * Caps the heap of the running process in one of two ways, chosen when it is compiled. With
 * AddressSanitizer, hooks keep a running total of held bytes and end the process above the
 * ceiling; otherwise the kernel's data limit does the work.
 */
#include "tests/support/HeapCeiling.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_HEAP_HOOKS 1
#endif
#endif

#ifdef VELMOR_HEAP_HOOKS
// The sanitizer's allocator interface; GCC ships no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
std::size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace testing_support {

namespace {

#ifdef VELMOR_HEAP_HOOKS
std::atomic<std::size_t> ceiling{0};
std::atomic<std::size_t> held{0};

void onMalloc(const volatile void*, std::size_t size) {
    // fetch_add returns the total before the addition, hence size again: 60 held plus 50 passes a
    // ceiling of 100. _exit runs no exit handlers, which might allocate and enter this hook again.
    if (held.fetch_add(size) + size > ceiling.load())
        _exit(kHeapCeilingExit);
}

void onFree(const volatile void* pointer) {
    held.fetch_sub(__sanitizer_get_allocated_size(pointer));
}
#endif

}  // namespace

void limitHeap(std::size_t bytes) {
#ifdef VELMOR_HEAP_HOOKS
    ceiling = bytes;
    held = __sanitizer_get_current_allocated_bytes();
    // Installed last: with the ceiling still zero, the first allocation would end the process.
    __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree);
#else
    rlimit limit{};
    getrlimit(RLIMIT_DATA, &limit);
    // A soft limit may not exceed the hard one, so a hard limit already at or below the ceiling
    // leaves it alone.
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > bytes)
        limit.rlim_cur = bytes;
    setrlimit(RLIMIT_DATA, &limit);
#endif
}

}  // namespace testing_support
