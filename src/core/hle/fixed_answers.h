// Handlers that answer a fixed value and do nothing else: the guest's calls whose effect
// the runtime declines (signals, scheduling, process control) or does not need.
#pragma once
#include <cerrno>
#include <cstdint>

#include "core/hle/args.h"

// r0 = value.
template <std::int32_t Value>
void answer(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(Value));
}
// r0 = -1 with errno Error.
template <int Error>
void refuse(Cpu& cpu) {
    errno = Error;
    set_result(cpu, static_cast<std::uint32_t>(-1));
}
// Does nothing; r0 stays as the guest left it.
inline void do_nothing(Cpu&) {}
