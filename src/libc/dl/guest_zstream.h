// The guest's z_stream: zlib's stream record as 32-bit ARM code lays it out, every field
// one word.
#pragma once
#include <cstdint>

struct GuestZStream {
    std::uint32_t next_in, avail_in, total_in;
    std::uint32_t next_out, avail_out, total_out;
    std::uint32_t msg, state, zalloc, zfree, opaque;
    std::int32_t data_type;
    std::uint32_t adler, reserved;
};
static_assert(sizeof(GuestZStream) == 56);
