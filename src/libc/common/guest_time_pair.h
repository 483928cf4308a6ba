// The guest's timeval and timespec: two signed 32-bit words, seconds then micro- or
// nanoseconds.
#pragma once
#include <cstdint>

struct GuestTimePair {
    std::int32_t sec;
    std::int32_t fraction;
};
static_assert(sizeof(GuestTimePair) == 8);
