// The hooks that the HLE layer and the loader install.
#include "core/cpu/cpu_hooks.h"

#include <atomic>

#include "core/log.h"

namespace {

// Initial value of cpu_svc_dispatcher, so cpu_dispatch_svc can call through the pointer without a
// null test.
[[noreturn]] void no_dispatcher(Cpu&, std::uint32_t number) { log_fatal("guest SVC #%x before the HLE layer", number); }

std::atomic<ThunkFetch (*)(GuestAddr)> thunk_fetch{nullptr};
std::atomic<GuestImageLookup> image_lookup{nullptr};

}  // namespace

constinit CpuSvcDispatch cpu_svc_dispatcher = no_dispatcher;

void cpu_install_hle(const CpuHle& hle) {
    // A plain store, unlike the atomic one below: it must happen before another thread can
    // dispatch an SVC.
    cpu_svc_dispatcher = hle.dispatch_svc;
    thunk_fetch.store(hle.thunk_fetch, std::memory_order_release);
}

ThunkFetch cpu_thunk_fetch(GuestAddr address) {
    const auto fetch = thunk_fetch.load(std::memory_order_acquire);
    // Tests and calls the one loaded copy, so a concurrent install cannot come between them.
    return fetch ? fetch(address) : ThunkFetch::outside;
}

void cpu_install_image_lookup(GuestImageLookup lookup) { image_lookup.store(lookup, std::memory_order_release); }

bool guest_image_at(GuestAddr address, GuestImage& image) {
    const auto lookup = image_lookup.load(std::memory_order_acquire);
    // With no look-up installed, image stays unwritten; callers may read it only after true.
    return lookup && lookup(address, image);
}
