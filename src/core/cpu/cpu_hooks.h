// What the layers above the Cpu hand down to it, so that it never names them: the HLE
// layer its SVC dispatcher and the thunk page's answer to code fetches (from hle_init),
// the loader its look-up of the guest image that holds an address (with its first
// library). Each is installed once, before guest code needs it.
#pragma once
#include <cstdint>

#include "core/types.h"

// What a code fetch finds in the thunk page: not the page, a thunk that was given out
// (its two words), or a place that holds no thunk.
enum class ThunkFetch { outside, thunk, no_thunk };

using CpuSvcDispatch = void (*)(Cpu& cpu, std::uint32_t number);
struct CpuHle {
    CpuSvcDispatch dispatch_svc;  // every SVC but the return trap
    ThunkFetch (*thunk_fetch)(GuestAddr address);
};
void cpu_install_hle(const CpuHle& hle);

// The installed dispatcher; before the HLE layer installs one, an SVC is fatal.
extern constinit CpuSvcDispatch cpu_svc_dispatcher;
inline void cpu_dispatch_svc(Cpu& cpu, std::uint32_t number) { cpu_svc_dispatcher(cpu, number); }
// The thunk page's answer; outside before the HLE layer installed it.
ThunkFetch cpu_thunk_fetch(GuestAddr address);

// A loaded guest image as the crash dump and the fault lines name it: [base, base + span).
struct GuestImage {
    const char* name;
    GuestAddr bias;  // guest address of the image's virtual address 0
    GuestAddr base;
    std::uint32_t span;
};
using GuestImageLookup = bool (*)(GuestAddr address, GuestImage& image);
void cpu_install_image_lookup(GuestImageLookup lookup);
// The image that holds address; false when none does (or none was loaded yet).
bool guest_image_at(GuestAddr address, GuestImage& image);
