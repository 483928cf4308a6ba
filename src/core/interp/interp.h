// interp: the initializer interpreter. Library initializers (ARM state) run on an A32
// interpreter of the runtime's own, which hands to the JIT what it does not execute
// itself; hot calls and loops, Thumb code and nested calls run on the JIT.
//
// Uses hle (SVC dispatch, the thunk page), cpu (the thread's root Cpu and its JIT),
// memory and the core basics.
//
// Public: this header. (interp_exec.h, interp_ops.h and interp_alu.h are the executor's
// own.)
#pragma once
#include <cstdint>

#include "core/types.h"

// Calls the guest function at address with count (at most 4) argument words, as
// call_guest does, interpreted when it can be; returns r0.
std::uint32_t call_guest_interp(GuestAddr address, const std::uint32_t* args, unsigned count);
// Logs "<label>: interp N insns, N via JIT step, N JIT calls" and clears the counts.
void interp_report(const char* label);

// RAVIX_NOINTERP and RAVIX_INTERP_STEPALL as read when the library was loaded; tests
// switch them at run time.
bool interp_enabled();
bool interp_step_all();
void interp_set_enabled(bool on);
void interp_set_step_all(bool on);
