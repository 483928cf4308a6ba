// zlib from guest code: streams on host shadows (the guest record after every call),
// raw deflate, checksums, the CRC table, uncompress, zError and the failure answers.
#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "libc/dl/guest_zstream.h"
#include "cpu_guest_code.h"
#include "dl_guest.h"
#include "support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 32-bit ARM layout of z_stream.
static_assert(offsetof(GuestZStream, next_in) == 0 && offsetof(GuestZStream, avail_in) == 4 &&
              offsetof(GuestZStream, total_in) == 8 && offsetof(GuestZStream, next_out) == 12 &&
              offsetof(GuestZStream, avail_out) == 16 && offsetof(GuestZStream, total_out) == 20 &&
              offsetof(GuestZStream, msg) == 24 && offsetof(GuestZStream, state) == 28 &&
              offsetof(GuestZStream, zalloc) == 32 && offsetof(GuestZStream, zfree) == 36 &&
              offsetof(GuestZStream, opaque) == 40 && offsetof(GuestZStream, data_type) == 44 &&
              offsetof(GuestZStream, adler) == 48 && offsetof(GuestZStream, reserved) == 52);

constexpr std::uint32_t megabyte = 1 << 20;
constexpr std::uint32_t chunk = 1024;

// Compressible bytes: words of a small alphabet with a little noise.
Bytes sample_data(std::uint32_t size, unsigned seed) {
    // A fixed seed gives the same bytes on each run. About one byte in seven is a space and the
    // rest are letters from a to l, which deflate can shrink well.
    std::mt19937 gen(seed);
    Bytes b(size);
    for (std::uint32_t i = 0; i < size; ++i)
        b[i] = (gen() % 7 == 0) ? static_cast<std::uint8_t>(' ') : static_cast<std::uint8_t>('a' + gen() % 12);
    return b;
}

Bytes host_compress(const Bytes& data) {
    // compressBound is the worst case for this length, so compress2 cannot run out of room. size
    // goes in as the capacity and comes back as the length used, to which the vector is then cut.
    uLongf size = compressBound(data.size());
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), 6), Z_OK);
    out.resize(size);
    return out;
}

std::uint8_t* guest_copy(const Bytes& b) {
    auto* p = static_cast<std::uint8_t*>(guest_block(static_cast<std::uint32_t>(b.size() + 1)));
    std::memcpy(p, b.data(), b.size());
    return p;
}

// A zlib call of libdltest; its int result.
template <typename... A>
int zcall(const char* name, A... args) {
    // zlib's failure codes are negative: Z_STREAM_ERROR, -2, arrives as 0xfffffffe and the cast
    // restores the sign.
    return static_cast<int>(call_dl_with(name, args...));
}

GuestZStream* guest_stream() { return static_cast<GuestZStream*>(guest_block(sizeof(GuestZStream))); }

// Feeds the same packed bytes to the guest's inflate and to the host's zlib, 1024 bytes of output
// at a time, and compares the two records after each call. A field that is not copied back
// therefore shows at the first call where it moves.
TEST(ZlibStreams, ChunkedInflateKeepsTheGuestRecordInStepWithHostZlib) {
    const Bytes data = sample_data(megabyte, 1);
    Bytes packed = host_compress(data);
    std::uint8_t* in = guest_copy(packed);
    auto* out = static_cast<std::uint8_t*>(guest_block(megabyte));
    GuestZStream* s = guest_stream();
    s->zalloc = 0x1111;  // the guest's own fields, never written
    s->opaque = 0x3333;
    s->reserved = 0x4444;

    // inflateInit reads zalloc, zfree and opaque, so they must be null here for zlib to take its
    // default allocator.
    z_stream ref{};
    Bytes ref_out(megabyte);
    ASSERT_EQ(inflateInit(&ref), Z_OK);
    ASSERT_EQ(call_dl_with("zt_inflate_init", s), 0u);
    // A live stream's state word holds the record's own guest address; the host's state pointer,
    // 64 bits wide, has no room there.
    EXPECT_EQ(s->state, guest_address_of(s));
    EXPECT_EQ(s->adler, ref.adler);

    // Input is set once. From here on each call moves next_in and avail_in forward, while the
    // guest wrapper sets a new output window from its arguments.
    s->next_in = guest_address_of(in);
    s->avail_in = static_cast<std::uint32_t>(packed.size());
    ref.next_in = packed.data();
    ref.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    std::uint32_t calls = 0;
    while (result == Z_OK && calls < 2 * megabyte / chunk) {
        const std::uint32_t at = s->total_out;
        result = zcall("zt_inflate", s, out + at, chunk, Z_NO_FLUSH);
        ref.next_out = ref_out.data() + ref.total_out;
        ref.avail_out = chunk;
        ASSERT_EQ(result, inflate(&ref, Z_NO_FLUSH)) << "call " << calls;
        ASSERT_EQ(s->next_in - guest_address_of(in), ref.next_in - packed.data()) << "call " << calls;
        ASSERT_EQ(s->avail_in, ref.avail_in);
        ASSERT_EQ(s->total_in, ref.total_in);
        // chunk less what is left is what this call wrote: a call that fills its 1024 bytes leaves
        // avail_out at 0 and next_out at out + at + 1024.
        ASSERT_EQ(s->next_out, guest_address_of(out + at) + (chunk - ref.avail_out));
        ASSERT_EQ(s->avail_out, ref.avail_out);
        ASSERT_EQ(s->total_out, ref.total_out);
        ASSERT_EQ(s->adler, ref.adler);
        ASSERT_EQ(s->data_type, ref.data_type);
        ASSERT_EQ(s->msg, 0u);
        ASSERT_EQ(s->state, guest_address_of(s));
        ++calls;
    }
    EXPECT_EQ(result, Z_STREAM_END);
    // 1048576 / 1024 = 1024 calls. The one that fills the last chunk also returns Z_STREAM_END, so
    // there is no further call that yields no bytes.
    EXPECT_EQ(calls, megabyte / chunk);
    EXPECT_EQ(std::memcmp(out, data.data(), megabyte), 0);
    EXPECT_EQ(s->zalloc, 0x1111u);
    EXPECT_EQ(s->zfree, 0u);
    EXPECT_EQ(s->opaque, 0x3333u);
    EXPECT_EQ(s->reserved, 0x4444u);
    inflateEnd(&ref);

    // The guest's inflateEnd clears the state word; its deflateEnd leaves it set, as a later test
    // shows.
    EXPECT_EQ(call_dl_with("zt_inflate_end", s), 0u);
    EXPECT_EQ(s->state, 0u);
    // After the end the handler touches nothing; only the guest wrapper's own stores show.
    GuestZStream ended = *s;
    ended.next_out = guest_address_of(out);
    ended.avail_out = chunk;
    EXPECT_EQ(zcall("zt_inflate", s, out, chunk, Z_NO_FLUSH), Z_STREAM_ERROR);
    EXPECT_EQ(std::memcmp(s, &ended, sizeof ended), 0);
}

TEST(ZlibStreams, InflateResetStartsTheStreamAgain) {
    const Bytes data = sample_data(10000, 2);
    const Bytes packed = host_compress(data);
    std::uint8_t* in = guest_copy(packed);
    auto* out = static_cast<std::uint8_t*>(guest_block(2 * 10000));
    GuestZStream* s = guest_stream();
    ASSERT_EQ(call_dl_with("zt_inflate_init", s), 0u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The round before used the input up, so both fields are set again; the reset is checked
        // only for the stream and its totals.
        s->next_in = guest_address_of(in);
        s->avail_in = static_cast<std::uint32_t>(packed.size());
        EXPECT_EQ(zcall("zt_inflate", s, out, 2 * 10000, Z_FINISH), Z_STREAM_END);
        EXPECT_EQ(s->total_out, 10000u);
        EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0);
        EXPECT_EQ(call_dl_with("zt_inflate_reset", s), 0u);
        EXPECT_EQ(s->total_in, 0u);
        EXPECT_EQ(s->total_out, 0u);
    }
    EXPECT_EQ(call_dl_with("zt_inflate_end", s), 0u);
}

TEST(ZlibStreams, RawDeflateRoundTripMatchesHostRawDeflate) {
    const Bytes data = sample_data(200000, 3);
    std::uint8_t* in = guest_copy(data);
    const std::uint32_t room = static_cast<std::uint32_t>(compressBound(data.size()));
    auto* packed = static_cast<std::uint8_t*>(guest_block(room));
    auto* unpacked = static_cast<std::uint8_t*>(guest_block(static_cast<std::uint32_t>(data.size())));
    // Eight result words, four for the deflate half and four for the inflate half: init, the call
    // itself, the total out, end.
    auto* results = static_cast<std::uint32_t*>(guest_block(8 * 4));
    call_dl_with("zt_raw_round_trip", in, data.size(), packed, room, unpacked, results);

    z_stream ref{};
    Bytes ref_packed(room);
    // Negative window bits ask for raw deflate without the zlib header and trailer, here with a 32
    // KiB window (2 to the 15th). Level, memory level and strategy shape the output too, so these
    // must agree with what zt_raw_round_trip uses for the byte comparison to hold.
    ASSERT_EQ(deflateInit2(&ref, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    ref.next_in = const_cast<Bytef*>(data.data());
    ref.avail_in = static_cast<uInt>(data.size());
    ref.next_out = ref_packed.data();
    ref.avail_out = room;
    ASSERT_EQ(deflate(&ref, Z_FINISH), Z_STREAM_END);
    const auto ref_size = static_cast<std::uint32_t>(ref.total_out);
    deflateEnd(&ref);

    const std::vector<std::uint32_t> want = {Z_OK, Z_STREAM_END, ref_size, Z_OK,
                                             Z_OK, Z_STREAM_END, static_cast<std::uint32_t>(data.size()), Z_OK};
    EXPECT_EQ(std::vector<std::uint32_t>(results, results + 8), want);
    EXPECT_EQ(std::memcmp(packed, ref_packed.data(), ref_size), 0);
    EXPECT_EQ(std::memcmp(unpacked, data.data(), data.size()), 0);
}

TEST(ZlibStreams, DeflateEndLeavesTheStateWordAndUncompressReadsTheResult) {
    const Bytes data = sample_data(50000, 4);
    std::uint8_t* in = guest_copy(data);
    const std::uint32_t room = static_cast<std::uint32_t>(compressBound(data.size()));
    auto* packed = static_cast<std::uint8_t*>(guest_block(room));
    GuestZStream* s = guest_stream();
    // Z_DEFAULT_COMPRESSION is -1 and crosses as 0xffffffff, so the level has to be read as a
    // signed int on the other side.
    ASSERT_EQ(call_dl_with("zt_deflate_init", s, Z_DEFAULT_COMPRESSION), 0u);
    s->next_in = guest_address_of(in);
    s->avail_in = static_cast<std::uint32_t>(data.size());
    EXPECT_EQ(zcall("zt_deflate", s, packed, room, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(s->total_in, data.size());
    // adler32 with a null buffer gives the starting value, 1. After a zlib-wrapped deflate the
    // record's adler is the checksum of the unpacked input, not of the output.
    EXPECT_EQ(s->adler, adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
    const std::uint32_t packed_size = s->total_out;
    EXPECT_EQ(call_dl_with("zt_deflate_end", s), 0u);
    // The state word stays set after the guest's deflateEnd, yet the next deflate gets
    // Z_STREAM_ERROR. A non-zero state therefore does not prove that the stream is alive.
    EXPECT_EQ(s->state, guest_address_of(s));
    EXPECT_EQ(zcall("zt_deflate", s, packed, room, Z_FINISH), Z_STREAM_ERROR);

    auto* out = static_cast<std::uint8_t*>(guest_block(static_cast<std::uint32_t>(data.size())));
    auto* length = static_cast<std::uint32_t*>(guest_block(4));
    *length = static_cast<std::uint32_t>(data.size());
    EXPECT_EQ(call_dl_with("zt_uncompress", out, length, packed, packed_size), 0u);
    EXPECT_EQ(*length, data.size());
    EXPECT_EQ(std::memcmp(out, data.data(), data.size()), 0);
}

struct UncompressCase {
    std::uint32_t room;     // destination length given
    bool corrupt;           // first byte of the input broken
    int result;
};

TEST(ZlibCalls, UncompressPassesTheHostResultAndLength) {
    const Bytes data = sample_data(65536, 5);
    const Bytes packed = host_compress(data);
    const UncompressCase cases[] = {{65536, false, Z_OK}, {65536 + 100, false, Z_OK}, {1000, false, Z_BUF_ERROR},
                                    {65536, true, Z_DATA_ERROR}};
    for (const UncompressCase& c : cases) {
        SCOPED_TRACE(c.room);
        Bytes input = packed;
        // Inverting the first byte spoils the two-byte zlib header, so decoding stops before any
        // output.
        if (c.corrupt)
            input[0] ^= 0xff;
        std::uint8_t* in = guest_copy(input);
        auto* out = static_cast<std::uint8_t*>(guest_block(c.room));
        auto* length = static_cast<std::uint32_t*>(guest_block(4));
        *length = c.room;
        Bytes ref(c.room);
        uLongf ref_length = c.room;
        // The host's uncompress of the same bytes sets the expected length and content. With room
        // for 1000 it reports Z_BUF_ERROR and a length of 1000, and those first 1000 bytes are
        // compared as well.
        const int ref_result = uncompress(ref.data(), &ref_length, input.data(), input.size());
        ASSERT_EQ(ref_result, c.result);
        EXPECT_EQ(zcall("zt_uncompress", out, length, in, input.size()), c.result);
        EXPECT_EQ(*length, ref_length);
        EXPECT_EQ(std::memcmp(out, ref.data(), ref_length), 0);
    }
}

TEST(ZlibCalls, ChecksumsEqualTheHosts) {
    const Bytes data = sample_data(70000, 6);
    std::uint8_t* in = guest_copy(data);
    for (std::uint32_t seed : {0u, 1u, 0x12345678u, 0x80000000u, 0xffffffffu}) {
        // The lengths cover empty input, a single byte and 65543 = 65536 + 7, which is past 16
        // bits and leaves a tail after a loop that takes 4 or 8 bytes at a time.
        for (std::uint32_t length : {0u, 1u, 1000u, 65543u}) {
            SCOPED_TRACE(std::to_string(seed) + " / " + std::to_string(length));
            EXPECT_EQ(call_dl_with("zt_crc32", seed, in, length), crc32(seed, data.data(), length));
            EXPECT_EQ(call_dl_with("zt_adler32", seed, in, length), adler32(seed, data.data(), length));
        }
    }
}

TEST(ZlibCalls, CrcTableIsOneGuestCopyOfTheHostTable) {
    const GuestAddr table = call_dl("zt_crc_table");
    ASSERT_NE(table, 0u);
    EXPECT_EQ(call_dl("zt_crc_table"), table);
    const z_crc_t* host = get_crc_table();
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(host_ptr<std::uint32_t>(table)[i], host[i]) << i;
    // Entry 1 of the standard CRC-32 table as a constant, which pins the table itself and not just
    // its agreement with the host.
    EXPECT_EQ(host_ptr<std::uint32_t>(table)[1], 0x77073096u);
}

TEST(ZlibCalls, ZErrorGivesTheHostTextInterned) {
    for (int code : {Z_OK, Z_STREAM_END, Z_NEED_DICT, Z_ERRNO, Z_STREAM_ERROR, Z_DATA_ERROR, Z_MEM_ERROR,
                     Z_BUF_ERROR, Z_VERSION_ERROR}) {
        const GuestAddr text = call_dl_with("zt_error", code);
        ASSERT_NE(text, 0u) << code;
        EXPECT_STREQ(host_ptr<char>(text), zError(code)) << code;
        EXPECT_EQ(call_dl_with("zt_error", code), text) << code;
    }
    // The codes run from Z_VERSION_ERROR, -6, to Z_NEED_DICT, 2; 3 and -7 lie just past the two
    // ends and must give an empty text, not a null pointer.
    for (int code : {3, -7, 1000, -1000})
        EXPECT_STREQ(host_ptr<char>(call_dl_with("zt_error", code)), "") << code;
}

TEST(ZlibFailures, CallsOnAStreamNeverInitialisedAnswerStreamErrorAndTouchNothing) {
    GuestZStream* s = guest_stream();
    auto* out = static_cast<std::uint8_t*>(guest_block(16));
    const GuestZStream zero{};
    for (const char* fn : {"zt_inflate", "zt_deflate"}) {
        EXPECT_EQ(zcall(fn, s, out, 16, Z_NO_FLUSH), Z_STREAM_ERROR) << fn;
        // They are put back to 0 for the comparison, and so that the next function starts from an
        // all-zero record.
        s->next_out = 0;  // the guest wrapper's own stores
        s->avail_out = 0;
        EXPECT_EQ(std::memcmp(s, &zero, sizeof zero), 0) << fn;
    }
    for (const char* fn : {"zt_inflate_end", "zt_deflate_end", "zt_inflate_reset"}) {
        EXPECT_EQ(zcall(fn, s), Z_STREAM_ERROR) << fn;
        EXPECT_EQ(std::memcmp(s, &zero, sizeof zero), 0) << fn;
    }
}

TEST(ZlibFailures, CorruptInputGivesDataErrorWithTheHostMessageInTheSharedBuffer) {
    const Bytes inputs[] = {{0x12, 0x34, 0x56, 0x78}, {0x78, 0x9c, 0xff, 0xff, 0xff}};
    GuestAddr buffer = 0;
    for (const Bytes& input : inputs) {
        z_stream ref{};
        Bytes ref_out(64);
        ASSERT_EQ(inflateInit(&ref), Z_OK);
        ref.next_in = const_cast<Bytef*>(input.data());
        ref.avail_in = static_cast<uInt>(input.size());
        ref.next_out = ref_out.data();
        ref.avail_out = 64;
        ASSERT_EQ(inflate(&ref, Z_NO_FLUSH), Z_DATA_ERROR);
        ASSERT_NE(ref.msg, nullptr);

        std::uint8_t* in = guest_copy(input);
        auto* out = static_cast<std::uint8_t*>(guest_block(64));
        GuestZStream* s = guest_stream();
        ASSERT_EQ(call_dl_with("zt_inflate_init", s), 0u);
        s->next_in = guest_address_of(in);
        s->avail_in = static_cast<std::uint32_t>(input.size());
        EXPECT_EQ(zcall("zt_inflate", s, out, 64, Z_NO_FLUSH), Z_DATA_ERROR);
        ASSERT_NE(s->msg, 0u);
        EXPECT_STREQ(host_ptr<char>(s->msg), ref.msg);
        // The first input has no earlier address to compare with. Since the second must land in
        // the same buffer, a message has to be read before another stream fails.
        if (buffer) {
            EXPECT_EQ(s->msg, buffer) << "one buffer for every stream";
        }
        buffer = s->msg;
        EXPECT_GE(guest_usable_size(buffer), 128u);
        inflateEnd(&ref);
        EXPECT_EQ(call_dl_with("zt_inflate_end", s), 0u);
    }
}

// Bytes the host heap has handed out: uordblks counts blocks from the arenas and hblkhd those
// mapped on their own, where large blocks may end up.
std::size_t host_heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST(ZlibStreams, InitAgainEndsTheEarlierHostStream) {
    GuestZStream* s = guest_stream();
    const Bytes data = sample_data(4096, 7);
    std::uint8_t* in = guest_copy(data);
    auto* out = static_cast<std::uint8_t*>(guest_block(8192));
    // One round first, so that the one-time allocations are made.
    ASSERT_EQ(call_dl_with("zt_deflate_init", s, 6), 0u);
    const std::size_t before = host_heap_in_use();
    // The rounds alternate between inflate and deflate on one record, so each init meets a live
    // stream of the other kind.
    for (int i = 0; i < 100; ++i) {
        if (i % 2 == 0) {
            ASSERT_EQ(call_dl_with("zt_inflate_init2", s, 15), 0u);
        } else {
            ASSERT_EQ(call_dl_with("zt_deflate_init2", s, 9, 15, 9, Z_DEFAULT_STRATEGY), 0u);
            // A used stream: deflate holds its full window and hash tables.
            s->next_in = guest_address_of(in);
            s->avail_in = static_cast<std::uint32_t>(data.size());
            ASSERT_EQ(zcall("zt_deflate", s, out, 8192, Z_FINISH), Z_STREAM_END);
        }
    }
    // A deflate stream with window bits 15 and memory level 9 takes about 128 KiB + 256 KiB; fifty
    // left behind would be near 19 MiB, far over the 4 MiB allowed.
    EXPECT_LT(host_heap_in_use(), before + 4 * megabyte);
    // The last round, i = 99, was a deflate, so the matching end is this one.
    EXPECT_EQ(call_dl_with("zt_deflate_end", s), 0u);
}

}  // namespace
