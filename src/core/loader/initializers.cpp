// module_run_initializers: runs a library's init_array and writes the load reports.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "core/hle/hle.h"
#include "core/interp/interp.h"
#include "core/loader/elf_file.h"
#include "core/loader/loader_internal.h"
#include "core/log.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// FNV-1a 64 over length bytes.
std::uint64_t fnv1a64(const std::uint8_t* p, std::uint32_t length) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint32_t i = 0; i < length; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

struct InitTime {
    double ms;
    std::uint32_t offset;
};

}  // namespace

void module_run_initializers(Module& module) {
    const Clock::time_point start = Clock::now();
    const bool profiling = hle_profiling();
    std::vector<InitTime> times;
    for (std::uint32_t i = 0; i < module.init_count; ++i) {
        // Entries are called as absolute guest addresses, so relocation must be done before this
        // runs. Each slot is read just before its call, so a change made by an earlier initializer
        // is seen.
        const GuestAddr entry = elf::read32(guest_bytes(module.init_array + 4 * i));
        // 0 and 0xFFFFFFFF are placeholders, not functions; calling them would jump to a bad
        // address. The count logged below still includes them.
        if (entry == 0 || entry == 0xFFFFFFFF)
            continue;
        const Clock::time_point call_start = Clock::now();
        call_guest_interp(entry, nullptr, 0);
        if (profiling)
            times.push_back({ms_since(call_start), entry - module.bias});
    }
    log_info("%s: ran %u initializers in %.0f ms", module.name.c_str(), module.init_count, ms_since(start));
    interp_report(module.name.c_str());

    // The hash is taken after the initializers, so it covers the relocated image together with
    // whatever they wrote into it.
    if (std::getenv("RAVIX_INITHASH"))
        log_info("INITHASH %s %016llx", module.name.c_str(),
                 static_cast<unsigned long long>(fnv1a64(guest_bytes(module.base), module.span)));

    if (profiling) {
        // Slowest first, and equal times by the higher offset, so that ties have a fixed order.
        // The offsets are relative to the bias and so do not depend on the load address.
        std::sort(times.begin(), times.end(), [](const InitTime& a, const InitTime& b) {
            return a.ms != b.ms ? a.ms > b.ms : a.offset > b.offset;
        });
        for (std::size_t i = 0; i < times.size() && i < 8; ++i)
            log_info("PROF   init +%x: %.2f ms", times[i].offset, times[i].ms);
        hle_prof_report(module.name.c_str());
    }
}
