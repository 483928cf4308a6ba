// HLE registry, thunks, SVC dispatch, guest errno and profiling.
#pragma once
#include <cstdint>

#include "core/types.h"

constexpr std::uint32_t hle_max_thunks = 8192;
constexpr std::uint32_t hle_thunk_page_size = 0x10000;

// name -> handler (replaces; in keep-existing mode skips names already registered).
void hle_register(const char* name, HleHandler handler);
// name -> guest address of a data symbol (same replacement rules).
void hle_register_data(const char* name, GuestAddr address);
// Data address of the name, else the thunk of its handler, else 0 (makes no thunk then).
GuestAddr hle_resolve(const char* name);
// Thunk address for the name, made if needed; an existing handler is never replaced.
GuestAddr hle_thunk(const char* name, HleHandler handler);
// Like hle_thunk; without a handler takes the registered one, else logs the
// unimplemented-import line and makes a thunk that is fatal when called.
GuestAddr hle_make_thunk(const char* name, HleHandler handler);
// The SVC dispatcher, called by Cpu::CallSVC for every thunk SVC.
void hle_dispatch_svc(Cpu& cpu, std::uint32_t number);
// The calling thread's guest errno word, made on first use.
GuestAddr guest_errno_location();
// Makes the thunk page and runs every registration family, once, from the boot.
void hle_init();
// Logs the PROF report under label (profiling only).
void hle_prof_report(const char* label);
// True when RAVIX_PROFILE was present when the library was loaded.
bool hle_profiling();

