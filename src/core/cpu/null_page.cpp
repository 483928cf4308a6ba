// The null-page policy for guest accesses below 0x10000.
#include <atomic>
#include <cinttypes>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/log.h"

namespace {
// Null reads of the whole process: all threads, all widths, JIT and interpreter; 64 bits,
// so that it neither turns negative nor starts over in a long run.
std::atomic<std::uint64_t> null_reads{0};
}  // namespace

void guest_null_read(Cpu& cpu, const char* kind, GuestAddr address) {
    const std::uint64_t before = null_reads.fetch_add(1);
    if (before < 3) {
        log_info("guest %s at null address %08x -> 0 (tolerated)", kind, address);
        dump_cpu_state(cpu);
    } else if ((before & 1023) == 0) {
        log_info("guest null reads tolerated: %" PRIu64, before + 1);
    }
}

void guest_null_reads_set_for_test(std::uint64_t count) { null_reads.store(count); }

void guest_bad_access(Cpu& cpu, const char* kind, GuestAddr address) {
    log_info("guest %s at bad address %08x", kind, address);
    dump_cpu_state(cpu);
    log_fatal("guest null/bad pointer access %08x (%s)", address, kind);
}
