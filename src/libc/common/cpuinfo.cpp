// The guest's /proc/cpuinfo.
#include "libc/common/cpuinfo.h"

#include <sys/mman.h>
#include <unistd.h>

#define RAVIX_CPU_CORE_LINES                                                                    \
    "BogoMIPS\t: 38.40\n"                                                                       \
    "Features\t: half thumb fastmult vfp edsp neon vfpv3 tls vfpv4 idiva idivt vfpd32 lpae evtstrm\n" \
    "CPU implementer\t: 0x41\n"                                                                 \
    "CPU architecture: 7\n"                                                                     \
    "CPU variant\t: 0x0\n"                                                                      \
    "CPU part\t: 0xd03\n"                                                                       \
    "CPU revision\t: 4\n"

const char guest_cpuinfo_text[] =
    "Processor\t: ARMv7 Processor rev 4 (v7l)\n"
    "processor\t: 0\n" RAVIX_CPU_CORE_LINES
    "\n"
    "processor\t: 1\n" RAVIX_CPU_CORE_LINES
    "\n"
    "Hardware\t: ARMv7\n"
    "Revision\t: 0000\n"
    "Serial\t\t: 0000000000000000\n";
const std::size_t guest_cpuinfo_size = sizeof guest_cpuinfo_text - 1;

#undef RAVIX_CPU_CORE_LINES

int fake_cpuinfo_fd() {
    int fd = memfd_create("cpuinfo", 0);
    if (fd < 0)
        return -1;
    // The write's result is not checked: a short file is still a readable file.
    [[maybe_unused]] ssize_t n = write(fd, guest_cpuinfo_text, guest_cpuinfo_size);
    lseek(fd, 0, SEEK_SET);
    return fd;
}
