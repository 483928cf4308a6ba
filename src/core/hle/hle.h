// hle: how guest code reaches host handlers. Owns the name registries of handlers and
// data symbols, the thunk table and page, the SVC dispatcher with the guest errno word,
// the call trace and the profile report, the raw guest system calls, and what every
// handler is written with: the argument reader, the typed forwarding adapter and the
// fixed answers.
//
// Uses cpu, memory and the core basics; hle_init hands the dispatcher down to the Cpu.
// The handler families are registered from above (hle_init's family table).
//
// Public: this header (registry, thunks, dispatch, errno, profiling), args.h (argument
// words and results), hle_forward.h (forward<fn>), fixed_answers.h, guest_syscall.h.
//
// Guest code reaches handlers through thunks: 8-byte ARM stubs (SVC #n; BX LR) in one
// 64 KB guest page, thunk n at page + 8 * n. Numbers start at 1: SVC #0 stays the raw
// Linux system call (call number in r7), so slot 0 is never a thunk.
#pragma once
#include <atomic>
#include <cstdint>
#include <span>

#include "core/cpu/cpu_hooks.h"
#include "core/types.h"

constexpr std::uint32_t hle_max_thunks = 8192;
constexpr std::uint32_t hle_thunk_page_size = 0x10000;
// ARM SVC #0 with the ARM-private cacheflush call number in r7.
constexpr std::uint32_t guest_sys_cacheflush = 0xF0002;
// A32 words of a thunk: SVC #n (n ORed in) and BX LR; unused slots hold the filler.
constexpr std::uint32_t thunk_svc_word = 0xEF000000;
constexpr std::uint32_t thunk_bx_lr_word = 0xE12FFF1E;
constexpr std::uint32_t thunk_udf_word = guest_undefined_filler;

// One thunk; the thunk number is the index in the table.
struct ThunkEntry {
    const char* name = nullptr;              // import name (owned, never freed)
    std::atomic<HleHandler> handler{};       // null: calling the thunk is fatal
    std::atomic<std::uint64_t> total_ns{0};  // time in the handler (profiling)
    std::atomic<std::uint64_t> calls{0};     // calls (profiling)
};

// name -> handler (replaces; in keep-existing mode skips names already registered).
void hle_register(const char* name, HleHandler handler);
// name -> guest address of a data symbol (same replacement rules).
void hle_register_data(const char* name, GuestAddr address);
// Runs fn with the registry in keep-existing mode: hle_register and hle_register_data
// then skip every name that is already a handler or a data symbol.
void hle_run_keeping_existing(void (*fn)());
// Data address of the name, else the thunk of its handler, else 0 (makes no thunk then).
GuestAddr hle_resolve(const char* name);
// Thunk address for the name, made if needed; an existing handler is never replaced.
GuestAddr hle_thunk(const char* name, HleHandler handler);
// Like hle_thunk; without a handler takes the registered one, else logs the
// unimplemented-import line (once, when the thunk is made) and makes a thunk that is
// fatal when called.
GuestAddr hle_make_thunk(const char* name, HleHandler handler);
// The SVC dispatcher, called by Cpu::CallSVC for every SVC but the return trap.
void hle_dispatch_svc(Cpu& cpu, std::uint32_t number);
// The calling thread's guest errno word, made on first use (fatal without guest heap).
GuestAddr guest_errno_location();
// A handler family's registration point; keep_existing runs it in keep-existing mode.
struct HleFamily {
    void (*register_family)();
    bool keep_existing = false;
};
// Makes the thunk page and runs the registration families in the order given, once;
// later calls do nothing.
void hle_init(std::span<const HleFamily> families);
// Logs the PROF report under label (profiling only).
void hle_prof_report(const char* label);
// True when RAVIX_PROFILE was present when the library was loaded.
bool hle_profiling();

// Guest address of the thunk page, 0 before hle_init.
GuestAddr hle_thunk_page();
// What a code fetch at address finds in the thunk page (ThunkFetch, cpu_hooks.h).
// Lock-free.
ThunkFetch hle_thunk_fetch(GuestAddr address);
// Number of thunk table entries, the unused entry 0 included (thunks are 1..count-1).
std::uint32_t hle_thunk_count();
// Entry n of the thunk table (n < hle_thunk_count()).
const ThunkEntry& hle_thunk_entry(std::uint32_t n);
// Writes every handler name, then every data name, one per line; false when the file
// cannot be opened (nothing written). hle_init calls it for RAVIX_DUMP_HLE.
bool hle_dump_registries(const char* path);
// Switch the call trace and profiling at run time (tests; the runtime sets them from
// RAVIX_TRACE and RAVIX_PROFILE before any guest code runs).
void hle_set_trace(bool on);
void hle_set_profiling(bool on);
