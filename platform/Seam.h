#pragma once

#include <atomic>
#include <utility>

namespace platform {

// A global service that the program replaces at start-up with its Qt implementation and that
// tests replace with a double. Until something is installed, the interface's headless fallback
// answers, so code below the user interface never needs a display.
//
// Every interface used here provides `static Interface& headless()`.
template <class Interface>
class Seam {
public:
    static Interface& get() {
        Interface* current = current_.load(std::memory_order_acquire);
        return current ? *current : Interface::headless();
    }

    // Installs `impl` (not owned; null restores the fallback) and returns the previous one.
    static Interface* install(Interface* impl) {
        return current_.exchange(impl, std::memory_order_acq_rel);
    }

private:
    static inline std::atomic<Interface*> current_{nullptr};
};

// Installs an implementation for the lifetime of the guard and puts back whatever was there.
template <class Interface>
class ScopedSeam {
public:
    explicit ScopedSeam(Interface& impl) : previous_(Seam<Interface>::install(&impl)) {}
    ~ScopedSeam() { Seam<Interface>::install(previous_); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Interface* previous_;
};

}  // namespace platform
