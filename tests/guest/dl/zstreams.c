/* zlib as guest code uses it: its own 56-byte z_stream records, the Init macros with the
 * guest's version and record size. */
#include <zlib.h>

typedef unsigned int u32;

int zt_inflate_init(z_stream* s) { return inflateInit(s); }
int zt_inflate_init2(z_stream* s, int window_bits) { return inflateInit2(s, window_bits); }
int zt_deflate_init(z_stream* s, int level) { return deflateInit(s, level); }
int zt_deflate_init2(z_stream* s, int level, int window_bits, int mem_level, int strategy) {
    return deflateInit2(s, level, Z_DEFLATED, window_bits, mem_level, strategy);
}
int zt_inflate_end(z_stream* s) { return inflateEnd(s); }
int zt_deflate_end(z_stream* s) { return deflateEnd(s); }
int zt_inflate_reset(z_stream* s) { return inflateReset(s); }

/* One inflate or deflate call into a fresh output chunk. */
int zt_inflate(z_stream* s, Bytef* out, u32 avail_out, int flush) {
    s->next_out = out;
    s->avail_out = avail_out;
    return inflate(s, flush);
}
int zt_deflate(z_stream* s, Bytef* out, u32 avail_out, int flush) {
    s->next_out = out;
    s->avail_out = avail_out;
    return deflate(s, flush);
}

/* Raw deflate of in (window bits -15), then raw inflate of the result.
 * out: [0] deflateInit2, [1] deflate, [2] packed size, [3] deflateEnd, [4] inflateInit2,
 * [5] inflate, [6] unpacked size, [7] inflateEnd. */
void zt_raw_round_trip(const Bytef* in, u32 size, Bytef* packed, u32 packed_room, Bytef* unpacked, u32* out) {
    z_stream d = {0};
    out[0] = (u32)deflateInit2(&d, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    d.next_in = in;
    d.avail_in = size;
    d.next_out = packed;
    d.avail_out = packed_room;
    out[1] = (u32)deflate(&d, Z_FINISH);
    out[2] = d.total_out;
    out[3] = (u32)deflateEnd(&d);

    z_stream i = {0};
    out[4] = (u32)inflateInit2(&i, -15);
    i.next_in = packed;
    i.avail_in = out[2];
    i.next_out = unpacked;
    i.avail_out = size;
    out[5] = (u32)inflate(&i, Z_FINISH);
    out[6] = i.total_out;
    out[7] = (u32)inflateEnd(&i);
}

u32 zt_crc32(u32 seed, const Bytef* buf, u32 len) { return crc32(seed, buf, len); }
u32 zt_adler32(u32 seed, const Bytef* buf, u32 len) { return adler32(seed, buf, len); }
u32 zt_crc_table(void) { return (u32)get_crc_table(); }
int zt_uncompress(Bytef* dest, u32* dest_len, const Bytef* source, u32 source_len) {
    uLongf length = *dest_len;
    int r = uncompress(dest, &length, source, source_len);
    *dest_len = length;
    return r;
}
u32 zt_error(int code) { return (u32)zError(code); }
