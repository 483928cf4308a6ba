// FPCR: the mode (FZ bit 24, DN bit 25, RMode bits 22-23 ...); FPSR: the sticky flags.
#include "core/cpu/host_fp.h"

HostFpState host_fp_enter() {
    HostFpState s;
    __asm__ volatile("mrs %0, fpcr" : "=r"(s.control));
    if (s.control == 0)
        return s;
    __asm__ volatile("mrs %0, fpsr" : "=r"(s.status));
    __asm__ volatile("msr fpcr, %0" : : "r"(std::uint64_t{0}));
    s.switched = true;
    return s;
}

void host_fp_leave(const HostFpState& s) {
    if (!s.switched)
        return;
    __asm__ volatile("msr fpsr, %0" : : "r"(s.status));
    __asm__ volatile("msr fpcr, %0" : : "r"(s.control));
}
