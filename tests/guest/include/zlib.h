/* Minimal <zlib.h> of zlib 1.2.8 as 32-bit ARM guest code sees it (56-byte z_stream). */
#ifndef RAVIX_GUEST_ZLIB_H
#define RAVIX_GUEST_ZLIB_H

#define ZLIB_VERSION "1.2.8"

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;
typedef void* voidpf;

typedef struct z_stream_s {
    const Bytef* next_in;
    uInt avail_in;
    uLong total_in;
    Bytef* next_out;
    uInt avail_out;
    uLong total_out;
    const char* msg;
    void* state;
    voidpf (*zalloc)(voidpf opaque, uInt items, uInt size);
    void (*zfree)(voidpf opaque, voidpf address);
    voidpf opaque;
    int data_type;
    uLong adler;
    uLong reserved;
} z_stream;
typedef z_stream* z_streamp;

#define Z_NO_FLUSH 0
#define Z_SYNC_FLUSH 2
#define Z_FINISH 4
#define Z_OK 0
#define Z_STREAM_END 1
#define Z_NEED_DICT 2
#define Z_STREAM_ERROR (-2)
#define Z_DATA_ERROR (-3)
#define Z_BUF_ERROR (-5)
#define Z_DEFAULT_COMPRESSION (-1)
#define Z_DEFAULT_STRATEGY 0
#define Z_DEFLATED 8

int inflateInit_(z_streamp strm, const char* version, int stream_size);
int inflateInit2_(z_streamp strm, int window_bits, const char* version, int stream_size);
int inflate(z_streamp strm, int flush);
int inflateEnd(z_streamp strm);
int inflateReset(z_streamp strm);
int deflateInit_(z_streamp strm, int level, const char* version, int stream_size);
int deflateInit2_(z_streamp strm, int level, int method, int window_bits, int mem_level, int strategy,
                  const char* version, int stream_size);
int deflate(z_streamp strm, int flush);
int deflateEnd(z_streamp strm);
uLong crc32(uLong crc, const Bytef* buf, uInt len);
uLong adler32(uLong adler, const Bytef* buf, uInt len);
const unsigned* get_crc_table(void);
int uncompress(Bytef* dest, uLongf* dest_len, const Bytef* source, uLong source_len);
const char* zError(int code);

#define inflateInit(strm) inflateInit_((strm), ZLIB_VERSION, (int)sizeof(z_stream))
#define inflateInit2(strm, bits) inflateInit2_((strm), (bits), ZLIB_VERSION, (int)sizeof(z_stream))
#define deflateInit(strm, level) deflateInit_((strm), (level), ZLIB_VERSION, (int)sizeof(z_stream))
#define deflateInit2(strm, level, method, bits, mem, strategy) \
    deflateInit2_((strm), (level), (method), (bits), (mem), (strategy), ZLIB_VERSION, (int)sizeof(z_stream))

#endif
