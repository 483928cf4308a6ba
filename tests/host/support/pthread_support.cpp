/*
 * Prepares a process for the pthread tests and runs single guest cases in it. The first call of
 * pthread_test_libraries starts the runtime, registers the host handlers, attaches the calling
 * thread and loads the three libraries. run_guest_case then works on one of those modules, passing
 * a single guest array that carries the input in and the results out.
 */
#include "pthread_support.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "hle_support.h"

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "libc/pthread/pthread_guest.h"

namespace {

// Writes two 32-bit words, seconds then nanoseconds; the seconds keep only their low 32 bits.
void ptest_realtime(Cpu& cpu) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::uint32_t* out = arg_ptr<std::uint32_t>(cpu, 0);
    out[0] = static_cast<std::uint32_t>(ts.tv_sec);
    out[1] = static_cast<std::uint32_t>(ts.tv_nsec);
}

void ptest_sleep_ms(Cpu& cpu) { std::this_thread::sleep_for(std::chrono::milliseconds(arg_word(cpu, 0))); }

void ptest_set_errno(Cpu& cpu) { errno = arg_int(cpu, 0); }

// Returns the value from before the addition: adding 3 to 5 returns 5 and leaves 8.
void ptest_atomic_add(Cpu& cpu) {
    set_result(cpu, __atomic_fetch_add(arg_ptr<std::uint32_t>(cpu, 0), arg_word(cpu, 1), __ATOMIC_SEQ_CST));
}

void ptest_attach(Cpu&) { guest_thread_attach(); }

// "ptcases" is read from pthread/libptcases_arm32.so and loaded as libptcases.so. ADD_FAILURE
// alone does not stop the run, so the abort keeps a null module from reaching the callers.
Module* load(const char* name) {
    const std::string path = std::string(RAVIX_GUEST_DIR) + "/pthread/lib" + name + "_arm32.so";
    const std::string library = std::string("lib") + name + ".so";
    Module* m = elf_load(path.c_str(), library.c_str());
    if (!m) {
        ADD_FAILURE() << "cannot load " << path;
        std::abort();
    }
    return m;
}

}  // namespace

const PthreadTestLibraries& pthread_test_libraries() {
    static const PthreadTestLibraries libraries = [] {
        test_hle_init();
        // The handlers are registered before the loads below, since the libraries import them.
        hle_register("ptest_realtime", ptest_realtime);
        hle_register("ptest_sleep_ms", ptest_sleep_ms);
        hle_register("ptest_set_errno", ptest_set_errno);
        hle_register("ptest_atomic_add", ptest_atomic_add);
        hle_register("ptest_attach", ptest_attach);
        guest_thread_attach();
        return PthreadTestLibraries{load("ptcases"), load("ptstress"), load("ptbench")};
    }();
    return libraries;
}

GuestAddr pthread_test_function(const Module& module, const char* name) {
    const GuestAddr a = module_lookup_symbol(module, name);
    if (a == 0) {
        ADD_FAILURE() << module.name << " has no " << name;
        std::abort();
    }
    return a;
}

std::vector<std::uint32_t> run_guest_case(const Module& module, const char* name, std::size_t n,
                                          const std::vector<std::uint32_t>& in) {
    const GuestAddr fn = pthread_test_function(module, name);
    const auto bytes = static_cast<std::uint32_t>(4 * n);
    const GuestAddr out = guest_malloc(bytes);
    auto* words = reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(out));
    std::memset(words, 0, bytes);
    // Input beyond n words is ignored, and missing words stay zero: n = 4 with {7, 9} gives 7, 9,
    // 0, 0.
    for (std::size_t i = 0; i < in.size() && i < n; ++i)
        words[i] = in[i];
    const std::uint32_t arg = out;
    call_guest(fn, &arg, 1);
    // Copied out before guest_free, because words points into that block.
    std::vector<std::uint32_t> result(words, words + n);
    guest_free(out);
    return result;
}
