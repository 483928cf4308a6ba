/*
 * Brings up the guest side of the dl tests on first use and lets host code call into it.
 * Registration, runtime initialisation and both loads run once, in the static of
 * dl_test_libraries; the calling and allocating helpers go through that function first, so a test
 * may begin with whichever it needs.
 */
#include "dl_guest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "runtime/runtime.h"
#include "support.h"

namespace {

void h_dl_registered(Cpu& cpu) { set_result(cpu, dl_registered_answer); }

// The guest reads errno through __errno; the process family's own registration (when it
// exists) replaces this one during hle_init.
void h_errno(Cpu& cpu) { set_result(cpu, guest_errno_location()); }

Module* load(const std::string& name) {
    return &load_guest_test_library("dl/lib" + name + "_arm32.so", "lib" + name + ".so");
}

}  // namespace

const DlTestLibraries& dl_test_libraries() {
    static const DlTestLibraries libraries = [] {
        test_heap_init();
        hle_register("dl_registered", h_dl_registered);
        hle_register("__errno", h_errno);
        runtime_hle_init();
        // The named local fixes the load order, dltest before dlpeer; the look-up tests count on
        // it for dl_both, which both libraries define.
        Module* test = load("dltest");
        return DlTestLibraries{test, load("dlpeer")};
    }();
    return libraries;
}

std::uint32_t call_dl(const char* name, std::initializer_list<std::uint32_t> args) {
    const GuestAddr fn = module_lookup_symbol(*dl_test_libraries().test, name);
    EXPECT_NE(fn, 0u) << name;
    std::vector<std::uint32_t> words(args);
    return static_cast<std::uint32_t>(call_guest(fn, words.data(), static_cast<int>(words.size())));
}

void* guest_block(std::uint32_t bytes) {
    // Run for its side effect: the guest heap is set up in there.
    dl_test_libraries();
    const GuestAddr a = guest_malloc(bytes);
    EXPECT_NE(a, 0u);
    void* p = reinterpret_cast<void*>(static_cast<std::uintptr_t>(a));
    std::memset(p, 0, bytes);
    return p;
}

GuestAddr guest_text(const char* s) {
    dl_test_libraries();
    return guest_strdup(s);
}
