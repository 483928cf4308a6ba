// The host-architecture view of a signal's saved context.
#pragma once
#include <cstdint>

// The program counter at which the signal was raised (ucontext is the handler's third
// argument).
std::uintptr_t signal_context_pc(const void* ucontext);
