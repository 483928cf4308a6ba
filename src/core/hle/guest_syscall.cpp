#include "core/hle/guest_syscall.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "core/keep_errno.h"
#include "core/log.h"

namespace {

// The futex command bits of the operation word (the flags above them pass unchanged).
constexpr std::uint32_t futex_command_mask = 0x7F;

std::int32_t host_answer(long r) {
    return r == -1 ? -errno : static_cast<std::int32_t>(r);
}

// futex(word, op, value, timeout): the guest word is the host word at the same address;
// the timeout is a guest timespec (two signed words), relative.
std::int32_t guest_futex(Cpu& cpu, SyscallArg arg) {
    auto* word = reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(arg(cpu, 0)));
    const std::uint32_t op = arg(cpu, 1);
    const auto value = static_cast<std::int32_t>(arg(cpu, 2));
    switch (op & futex_command_mask) {
    case FUTEX_WAIT: {
        timespec timeout{};
        timespec* limit = nullptr;
        if (const std::uint32_t t = arg(cpu, 3)) {
            std::int32_t guest[2];
            std::memcpy(guest, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(t)), sizeof guest);
            timeout.tv_sec = guest[0];
            timeout.tv_nsec = guest[1];
            limit = &timeout;
        }
        return host_answer(syscall(SYS_futex, word, op, value, limit, nullptr, 0));
    }
    case FUTEX_WAKE:
        return host_answer(syscall(SYS_futex, word, op, value, nullptr, nullptr, 0));
    default:
        log_info("guest futex syscall");
        return 0;
    }
}

}  // namespace

std::optional<std::int32_t> guest_syscall(Cpu& cpu, std::uint32_t number, SyscallArg arg) {
    KeepErrno keep;
    switch (number) {
    case guest_sys_cacheflush: {
        const std::uint32_t start = arg(cpu, 0);
        const std::uint32_t end = arg(cpu, 1);
        if (end > start)
            invalidate_guest_code(start, end - start);
        return 0;
    }
    case guest_sys_gettid:
        return static_cast<std::int32_t>(gettid());
    case guest_sys_futex:
        return guest_futex(cpu, arg);
    default:
        return std::nullopt;
    }
}
