/* Benchmark loop: a whole zlib stream inflated through the guest's z_stream record. */
#include <zlib.h>

typedef unsigned int u32;

/* in[0..in_size) inflated into out in chunks of `chunk` bytes; r0 = the bytes made, or
 * 0xffffffff when a call fails. */
u32 bench_inflate_all(const Bytef* in, u32 in_size, Bytef* out, u32 out_size, u32 chunk) {
    z_stream s = {0};
    s.next_in = in;
    s.avail_in = in_size;
    if (inflateInit(&s) != Z_OK)
        return ~0u;
    int r = Z_OK;
    while (r == Z_OK) {
        u32 room = out_size - s.total_out;
        s.next_out = out + s.total_out;
        s.avail_out = room < chunk ? room : chunk;
        r = inflate(&s, Z_NO_FLUSH);
    }
    u32 made = s.total_out;
    inflateEnd(&s);
    return r == Z_STREAM_END ? made : ~0u;
}
