// System identity, ids and environment: the guest sees a fixed 32-bit ARMv7 Android
// system (uname, properties, auxiliary vector, sysconf), the host's ids and environment,
// its own errno word, and raw system calls through the one guest syscall dispatch.
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/fixed_answers.h"
#include "core/hle/guest_syscall.h"
#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "core/keep_errno.h"
#include "core/log.h"
#include "libc/common/guest_pointers.h"
#include "libc/handler_sets.h"

namespace {

// The guest's utsname: six fields of 65 bytes.
constexpr std::size_t uts_field = 65;
struct GuestUtsname {
    char sysname[uts_field], nodename[uts_field], release[uts_field], version[uts_field], machine[uts_field],
        domainname[uts_field];
};
static_assert(sizeof(GuestUtsname) == 390);

constexpr char host_name[] = "localhost";

// The Linux 32-bit ARM hardware capabilities SWP, HALF, THUMB, FAST_MULT, VFP, EDSP, NEON,
// VFPv3, TLS, VFPv4, IDIVA and IDIVT.
constexpr std::uint32_t guest_hwcap = 0x7B0D7;
constexpr std::uint32_t guest_page_size = 4096;
constexpr std::uint32_t at_pagesz = 6;
constexpr std::uint32_t at_hwcap = 16;

struct Property {
    const char* name;
    const char* value;
};
constexpr Property properties[] = {
    {"ro.product.cpu.abi", "armeabi-v7a"},
    {"ro.build.version.sdk", "28"},
};

// The sysconf names the guest may ask (its C library's numbers) and the host's for them.
struct SysconfName {
    std::int32_t guest;
    int host;
};
constexpr SysconfName sysconf_names[] = {
    {6, _SC_CLK_TCK},
    {39, _SC_PAGESIZE},
    {96, _SC_NPROCESSORS_CONF},
    {97, _SC_NPROCESSORS_ONLN},
};

// Copies at most 64 characters; the rest of the field, its 65th byte included, is 0.
void uts_copy(char (&field)[uts_field], const char* s) { std::memcpy(field, s, strnlen(s, uts_field - 1)); }

void h_uname(Cpu& cpu) {
    utsname host{};
    uname(&host);
    GuestUtsname g{};
    uts_copy(g.sysname, "Linux");
    uts_copy(g.nodename, host_name);
    uts_copy(g.release, host.release);
    uts_copy(g.version, host.version);
    uts_copy(g.machine, "armv7l");
    std::memcpy(arg_ptr(cpu, 0), &g, sizeof g);
    set_result(cpu, 0);
}

void h_gethostname(Cpu& cpu) {
    std::strncpy(arg_ptr<char>(cpu, 0), host_name, arg_word(cpu, 1));
    set_result(cpu, 0);
}

void h_system_property_get(Cpu& cpu) {
    const char* name = arg_ptr<const char>(cpu, 0);
    const char* value = "";
    for (const Property& p : properties)
        if (name && std::strcmp(name, p.name) == 0)
            value = p.value;
    if (char* out = arg_ptr<char>(cpu, 1))
        std::strcpy(out, value);
    set_result(cpu, static_cast<std::uint32_t>(std::strlen(value)));
}

void h_getauxval(Cpu& cpu) {
    const std::uint32_t type = arg_word(cpu, 0);
    set_result(cpu, type == at_hwcap ? guest_hwcap : type == at_pagesz ? guest_page_size : 0);
}

void h_sysconf(Cpu& cpu) {
    const std::int32_t name = arg_int(cpu, 0);
    for (const SysconfName& n : sysconf_names)
        if (n.guest == name) {
            set_result(cpu, static_cast<std::uint32_t>(sysconf(n.host)));
            return;
        }
    log_info("guest sysconf(%d) not supported", name);
    refuse<EINVAL>(cpu);
}

// syscall(number, a0, ...): the value, or -1 with errno.
void h_syscall(Cpu& cpu) {
    const std::uint32_t number = arg_word(cpu, 0);
    const auto r = guest_syscall(cpu, number, [](Cpu& c, int i) { return arg_word(c, i + 1); });
    if (!r) {
        log_info("guest syscall %d not supported", static_cast<std::int32_t>(number));
        refuse<ENOSYS>(cpu);
    } else if (*r < 0 && *r > -4096) {
        errno = -*r;
        set_result(cpu, static_cast<std::uint32_t>(-1));
    } else {
        set_result(cpu, static_cast<std::uint32_t>(*r));
    }
}

// The host process's environment (the guest's own environ list is empty).
void h_getenv(Cpu& cpu) {
    KeepErrno keep;
    const char* name = arg_ptr<const char>(cpu, 0);
    const char* value = name ? std::getenv(name) : nullptr;
    set_result(cpu, value ? shared_guest_string(value) : 0);
}

void h_errno(Cpu& cpu) { set_result(cpu, guest_errno_location()); }

}  // namespace

void register_identity_handlers() {
    hle_register("__errno", h_errno);
    hle_register("getenv", h_getenv);
    hle_register("getpid", forward<getpid>);
    hle_register("getuid", forward<getuid>);
    hle_register("getpwuid", answer<0>);
    hle_register("syscall", h_syscall);
}

void register_identity_misc() { hle_register("sysconf", h_sysconf); }

void register_identity_extras() {
    hle_register("sysinfo", refuse<ENOSYS>);
    hle_register("geteuid", forward<geteuid>);
    hle_register("getppid", forward<getppid>);
    hle_register("setuid", answer<0>);
    hle_register("setgid", answer<0>);
    hle_register("getpwnam", answer<0>);
    hle_register("getpriority", answer<0>);
    hle_register("setpriority", answer<0>);
    hle_register("gethostname", h_gethostname);
    hle_register("uname", h_uname);
    hle_register("__system_property_get", h_system_property_get);
    hle_register("getauxval", h_getauxval);
}
