// Helpers of the HLE tests and benchmark: start-up, small hand-encoded guest routines,
// and child processes whose standard error is kept.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/types.h"

// Guest heap and hle_init, once per process.
void test_hle_init();

// Copies ARM words into fresh guest code memory; returns the address of the first.
GuestAddr guest_arm_words(std::initializer_list<std::uint32_t> words);
GuestAddr guest_arm_words(const std::vector<std::uint32_t>& words);
// ARM routine f(a0..a5): calls `target` with the same six arguments (four in r0-r3, two
// on the stack), then returns r0 + 1 and r1 + 2.
GuestAddr guest_call6(GuestAddr target);
// ARM routine f(n): calls `target` n times (n >= 1) and returns.
GuestAddr guest_call_loop(GuestAddr target);
// ARM routine f(n): counts n down to 0 in a loop (n >= 1), calling nothing.
GuestAddr guest_empty_loop();
// ARM routine f(a0, a1, a2, number): SVC #0 with r7 = number; returns r0.
GuestAddr guest_raw_syscall();

// Pattern-filled guest data and a table of r0-r12 values, some of them pointing into the
// data (r8 to its middle, r9 and r10 a quarter before and after), made once: generated
// guest code that starts with ldm r0, {r0-r12} (ARM 0xE8901FFF, Thumb 0xE890 0x1FFF),
// called with the table's address, finds its registers there.
struct GuestRegisterFill {
    GuestAddr table;
    GuestAddr data;
    std::uint32_t size;
};
const GuestRegisterFill& guest_register_fill();

struct ChildResult {
    bool exited = false;   // ended through exit
    int code = -1;         // exit code when exited
    int signal = 0;        // terminating signal otherwise
    std::string output;    // everything written to standard error (and output, when asked)
};
// Runs body in a forked child, which exits with 0 when body returns; with_stdout sends the
// child's standard output into the same pipe as its standard error.
ChildResult run_child(const std::function<void()>& body, bool with_stdout = false);
// Runs each body in a forked child of its own as run_child does, up to `parallel` children
// at a time; the results in the order of the bodies.
std::vector<ChildResult> run_children(const std::vector<std::function<void()>>& bodies, unsigned parallel,
                                      bool with_stdout = false);
