// The guest's /proc/cpuinfo: an in-memory file with the fixed text of a two-core 32-bit
// ARMv7 processor, for the guest's open and fopen of that path.
#pragma once
#include <cstddef>

// The cpuinfo text (540 bytes, no terminating zero in the file).
extern const char guest_cpuinfo_text[];
extern const std::size_t guest_cpuinfo_size;

// A new in-memory file holding the text, rewound; -1 when it cannot be made.
int fake_cpuinfo_fd();
