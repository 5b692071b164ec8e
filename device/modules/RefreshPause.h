#pragma once

// Pauses a data module's status poll for its lifetime and gives back the state it found, on
// every way out of a bulk operation.
template <class Module>
class RefreshPause {
public:
    explicit RefreshPause(Module& module) : module_(module), wasEnabled_(module.RefreshEnabled()) {
        module_.EnableRefresh(false);
    }
    ~RefreshPause() { module_.EnableRefresh(wasEnabled_); }
    RefreshPause(const RefreshPause&) = delete;
    RefreshPause& operator=(const RefreshPause&) = delete;

private:
    Module& module_;
    bool wasEnabled_;
};
