// open with the in-memory /proc/cpuinfo, writev with guest iovec records, and fcntl with
// the lock commands answered and the status flags translated.
#include <fcntl.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/hle/args.h"
#include "core/hle/fixed_answers.h"
#include "libc/common/cpuinfo.h"
#include "libc/common/open_flags.h"
#include "libc/files/file_handlers.h"

namespace {

// The 32-bit guest iovec: base and length, one word each.
struct GuestIovec {
    std::uint32_t base;
    std::uint32_t len;
};
static_assert(sizeof(GuestIovec) == 8);

// The most entries one writev takes (the host's IOV_MAX).
constexpr std::int32_t max_iovecs = 1024;

// Lock commands whose records (F_GETLK/F_SETLK/F_SETLKW, and the open-file-description
// forms) are answered 0 without a host call and without touching the record.
bool is_lock_command(std::uint32_t cmd) {
    switch (cmd) {
    case 5: case 6: case 7:      // F_GETLK, F_SETLK, F_SETLKW
    case 36: case 37: case 38:   // F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW
        return true;
    default:
        return false;
    }
}

}  // namespace

namespace files {

void h_open(Cpu& cpu) {
    const char* path = arg_ptr<const char>(cpu, 0);
    if (std::strcmp(path, "/proc/cpuinfo") == 0) {
        set_result(cpu, static_cast<std::uint32_t>(fake_cpuinfo_fd()));
        return;
    }
    const int fd = open(path, host_open_flags(arg_word(cpu, 1)), static_cast<mode_t>(arg_word(cpu, 2)));
    set_result(cpu, static_cast<std::uint32_t>(fd));
}

void h_writev(Cpu& cpu) {
    const int fd = arg_int(cpu, 0);
    const auto* guest = arg_ptr<const GuestIovec>(cpu, 1);
    const std::int32_t count = arg_int(cpu, 2);
    if (count < 0 || count > max_iovecs)
        return refuse<EINVAL>(cpu);
    std::vector<iovec> host(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        GuestIovec v;
        std::memcpy(&v, guest + i, sizeof v);
        host[i] = {guest_ptr(v.base), v.len};
    }
    set_result(cpu, static_cast<std::uint32_t>(writev(fd, count ? host.data() : nullptr, count)));
}

void h_fcntl(Cpu& cpu) {
    const int fd = arg_int(cpu, 0);
    const std::uint32_t cmd = arg_word(cpu, 1);
    const std::uint32_t arg = arg_word(cpu, 2);
    if (is_lock_command(cmd)) {
        set_result(cpu, 0);
        return;
    }
    if (cmd == F_GETFL) {
        const int flags = fcntl(fd, F_GETFL);
        set_result(cpu, flags < 0 ? static_cast<std::uint32_t>(flags) : guest_status_flags(flags));
        return;
    }
    if (cmd == F_SETFL) {
        set_result(cpu, static_cast<std::uint32_t>(fcntl(fd, F_SETFL, host_status_flags(arg))));
        return;
    }
    set_result(cpu, static_cast<std::uint32_t>(fcntl(fd, static_cast<int>(cmd), static_cast<unsigned long>(arg))));
}

}  // namespace files
