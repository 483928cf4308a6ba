// Guest Linux system calls by their 32-bit ARM numbers: the one dispatch behind both the
// raw call (SVC #0, number in r7) and the guest's syscall() function. Each caller keeps
// its own return convention; the dispatch answers the value or -errno.
#pragma once
#include <cstdint>
#include <optional>

class Cpu;

// 32-bit ARM call numbers the runtime answers (cacheflush, 0xF0002, is in core/hle.h).
constexpr std::uint32_t guest_sys_gettid = 224;
constexpr std::uint32_t guest_sys_futex = 240;

// Argument word i (0..5) of the call, read only when the call needs it.
using SyscallArg = std::uint32_t (*)(Cpu& cpu, int i);

// Runs the call: its value, or -errno (Linux numbers) when it failed; nullopt when the
// runtime does not answer the number. The host errno is left as it was.
//   cacheflush(start, end)  invalidates the calling thread's translations of the range; 0
//   gettid()                the host kernel's id of the calling thread
//   futex(word, op, ...)    WAIT and WAKE on the host futex of the guest word; other
//                           operations are logged and answered 0
std::optional<std::int32_t> guest_syscall(Cpu& cpu, std::uint32_t number, SyscallArg arg);
