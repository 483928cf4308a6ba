#include "core/cpu/fault_handler.h"

#include <dlfcn.h>
#include <link.h>
#include <signal.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "core/cpu/call_guest.h"
#include "core/cpu/signal_context.h"
#include "core/log.h"
#include "core/memory/guest_stack.h"
#include "core/memory/guest_window.h"

constinit thread_local const char* guest_running_handler __attribute__((tls_model("initial-exec"))) = nullptr;

namespace {

struct sigaction previous_segv;
struct sigaction previous_bus;
// Executable range of the object that holds this code (libravix, or a test program).
std::uintptr_t own_text_start = 0;
std::uintptr_t own_text_end = 0;
std::uint8_t* alias = nullptr;
constexpr std::uint64_t alias_span = (1ull << 32) + 0x10000;

void find_own_text() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&find_own_text), &info) == 0)
        log_fatal("guest fault handler: own object not found");
    struct Search {
        const void* base;
        std::uintptr_t pc;
        std::uintptr_t start = 0, end = 0;
    } search{info.dli_fbase, reinterpret_cast<std::uintptr_t>(&find_own_text)};
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = object->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X))
                    continue;
                const std::uintptr_t start = object->dlpi_addr + ph.p_vaddr;
                if (s->pc >= start && s->pc < start + ph.p_memsz) {
                    s->start = start;
                    s->end = start + ph.p_memsz;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    if (search.start == 0)
        log_fatal("guest fault handler: own code not found");
    own_text_start = search.start;
    own_text_end = search.end;
}

void forward(int sig, siginfo_t* info, void* ucontext) {
    const struct sigaction& prev = sig == SIGSEGV ? previous_segv : previous_bus;
    if (prev.sa_flags & SA_SIGINFO) {
        prev.sa_sigaction(sig, info, ucontext);
        return;
    }
    if (prev.sa_handler == SIG_DFL || prev.sa_handler == SIG_IGN) {
        // The fault repeats on return and takes the default action.
        signal(sig, SIG_DFL);
        return;
    }
    prev.sa_handler(sig);
}

// The guest address of a fault address in either view of the guest window.
std::optional<std::uint32_t> guest_address_of(const void* fault_address) {
    const auto a = reinterpret_cast<std::uintptr_t>(fault_address);
    const auto b = reinterpret_cast<std::uintptr_t>(alias);
    if (a - b < alias_span)
        return static_cast<std::uint32_t>(a - b);
    if (a <= 0xffffffffu)
        return static_cast<std::uint32_t>(a);
    return std::nullopt;
}

[[noreturn]] void guest_fault(int sig, siginfo_t* info, Cpu& cpu, const char* handler) {
    const std::optional<std::uint32_t> guest = guest_address_of(info->si_addr);
    if (!guest)
        log_fatal("host fault at %p during a guest call (signal %d)", info->si_addr, sig);
    const std::uint32_t address = *guest;
    if (guest_stack_is_guard(address))
        log_info("guest stack overflow at %08x", address);
    if (handler)
        log_info("guest memory fault at %08x in handler %s (signal %d)", address, handler, sig);
    else
        log_info("guest memory fault at %08x (signal %d)", address, sig);
    dump_cpu_state(cpu);
    log_fatal("guest null/bad pointer access %08x (%s)", address, "fault");
}

// True when pc lies in a loaded object (a shared library or the program), not in code
// generated at run time (the JIT's, the Java VM's).
bool in_loaded_object(std::uintptr_t pc) {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(pc), &info) != 0;
}

void on_fault(int sig, siginfo_t* info, void* ucontext) {
    const std::uintptr_t pc = signal_context_pc(ucontext);
    // Faults of the runtime's own code, and faults at guest addresses while a handler
    // runs; the other thread-locals are read only then, never for the JIT's or the Java
    // VM's own faults outside handlers.
    const char* handler = guest_running_handler;
    if ((pc >= own_text_start && pc < own_text_end) ||
        (handler && guest_address_of(info->si_addr) && in_loaded_object(pc))) {
        if (Cpu* cpu = current_cpu())
            guest_fault(sig, info, *cpu, handler);
    }
    forward(sig, info, ucontext);
}

void install() {
    find_own_text();
    alias = guest_alias_base();
    struct sigaction sa {};
    sa.sa_sigaction = on_fault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGSEGV, &sa, &previous_segv) != 0 || sigaction(SIGBUS, &sa, &previous_bus) != 0)
        log_fatal("guest fault handler: sigaction failed");
}

}  // namespace

void guest_fault_handler_install() {
    static std::once_flag once;
    std::call_once(once, install);
}
