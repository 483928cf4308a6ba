// Initializer calls, until the interpreter exists: the JIT path.
#include "core/interp.h"

#include "core/call_guest.h"

std::uint64_t call_guest_interp(GuestAddr address) { return call_guest(address, nullptr, 0); }

void interp_report_module(const char* /*library_name*/) {}
