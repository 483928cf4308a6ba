// Guest encodings that dynarmic 6.4.5 cannot translate as they are, screened when the JIT
// fetches them, so that each ends as guest code the runtime cannot run ends: in the crash
// dump and a fatal line, the same on both hosts.
// - LDC, STC, LDC2 and STC2 with the pc as base and writeback (unpredictable; the
//   frontend asserts while it translates them): fetched with r0 as the base, so that the
//   coprocessor's undefined-instruction answer stops the guest at that instruction,
//   named as it is in memory.
// - The encodings that the frontend leaves to its interpreter fallback (ARM only), which
//   the arm64 backend cannot emit: they are no word to the JIT, which raises its execute
//   fault there, and ExceptionRaised ends it with the InterpreterFallback line.
#pragma once
#include <cstdint>
#include <optional>

#include "core/types.h"

class Cpu;

// The word the JIT of cpu is to translate for the guest code word at address (aligned),
// which it fetches for the block that starts at the cpu's pc: the word itself, another
// one, or none. Translation time only.
std::optional<std::uint32_t> jit_screen_fetch(Cpu& cpu, GuestAddr address, std::uint32_t word);

// True for the ARM encodings that the frontend hands to its interpreter fallback: LDM
// and STM of the user registers, LDM with the pc and ^ (exception return), CPS, SRS, RFE.
bool jit_interprets(std::uint32_t arm_word);
