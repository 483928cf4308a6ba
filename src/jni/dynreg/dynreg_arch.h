// What each host architecture's unit provides to dynreg: the stub code, the common entry
// and its register save layout.
#pragma once
#include <cstddef>
#include <cstdint>

struct NativeRecord;

constexpr std::size_t dynreg_stub_size = 32;
constexpr std::size_t dynreg_stub_page_size = 0x10000;

// Integer argument registers of the host convention that the entry saves (xs[0..n)),
// JNIEnv* and the receiver included. Eight vector registers are always saved.
extern const unsigned dynreg_int_arg_regs;
constexpr unsigned dynreg_vec_arg_regs = 8;

// The first 16 bytes of every stub: code that puts the address at offset 16 (the record)
// in the scratch register and jumps through the address at offset 24 (dynreg_entry),
// leaving every argument register and the stack as they were.
extern const std::uint8_t dynreg_stub_code[16];

// The common entry: saves the argument registers, calls dynreg_marshal, returns its
// result in the integer and vector result registers. Entered from stubs only.
extern "C" void dynreg_entry();

// Called by dynreg_entry: record, saved integer argument registers, saved vector
// registers (8), the caller's stack arguments (8-byte slots), the result pair
// {integer, vector}.
extern "C" void dynreg_marshal(const NativeRecord* record, const std::uint64_t* xs, const std::uint64_t* ds,
                               const std::uint64_t* stack, std::uint64_t* result);
