// The host's floating-point mode for Java code that a handler calls from inside guest
// code. The guest runs with flush-to-zero and default-NaN, and the JIT may leave that
// mode in the host's control register while a handler runs; Java needs full IEEE
// arithmetic (denormals kept).
#pragma once
#include <cstdint>

struct HostFpState {
    std::uint64_t control = 0;  // the mode found on entry
    std::uint64_t status = 0;   // the sticky exception flags found on entry
    bool switched = false;
};

// Switches to the host's default mode (round to nearest, denormals kept, NaNs
// propagated) unless it is already in effect; returns what to restore.
HostFpState host_fp_enter();
// Puts back the mode and the exception flags that host_fp_enter found.
void host_fp_leave(const HostFpState& state);

// host_fp_enter for the lifetime of the scope.
class HostFpScope {
public:
    HostFpScope() : state_(host_fp_enter()) {}
    ~HostFpScope() { host_fp_leave(state_); }
    HostFpScope(const HostFpScope&) = delete;
    HostFpScope& operator=(const HostFpScope&) = delete;

private:
    HostFpState state_;
};
