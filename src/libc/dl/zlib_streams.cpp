// The guest's inflate and deflate streams on the host's zlib. Each guest z_stream (the
// 56-byte 32-bit record) is shadowed by a host z_stream: the guest's buffer fields are
// copied in before every call and the results copied back after it; the host stream
// keeps its own state, allocator and checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "libc/dl/dl_sets.h"
#include "libc/dl/guest_zstream.h"

namespace {

// The version and record size handed to the host's Init functions; the guest's own are
// not read.
constexpr const char* init_version = "1.2.8";
constexpr int host_stream_size = sizeof(z_stream);
constexpr std::uint32_t msg_buffer_size = 128;

enum class StreamKind { none, inflating, deflating };

struct Shadow {
    z_stream host{};
    StreamKind kind = StreamKind::none;  // which Init made the host state
};

// Guest stream address -> shadow. The mutex is held for the map only, never during a
// zlib call. Never destroyed: guest threads may still call in while the process exits.
std::mutex zstream_mutex;
auto& zstream_shadows = *new std::unordered_map<GuestAddr, std::unique_ptr<Shadow>>;

GuestAddr zlib_msg_buffer() {
    static const GuestAddr buffer = guest_malloc(msg_buffer_size);
    return buffer;
}

Shadow* find_shadow(GuestAddr stream) {
    std::lock_guard<std::mutex> lock(zstream_mutex);
    const auto it = zstream_shadows.find(stream);
    return it == zstream_shadows.end() ? nullptr : it->second.get();
}

// The stream's shadow, made when there is none; an earlier host state is ended first and
// the shadow starts again zero-filled.
Shadow& fresh_shadow(GuestAddr stream) {
    Shadow* shadow;
    {
        std::lock_guard<std::mutex> lock(zstream_mutex);
        auto& slot = zstream_shadows[stream];
        if (!slot)
            slot = std::make_unique<Shadow>();
        shadow = slot.get();
    }
    if (shadow->kind == StreamKind::inflating)
        inflateEnd(&shadow->host);
    else if (shadow->kind == StreamKind::deflating)
        deflateEnd(&shadow->host);
    *shadow = Shadow{};
    return *shadow;
}

void remove_shadow(GuestAddr stream) {
    std::unique_ptr<Shadow> gone;
    std::lock_guard<std::mutex> lock(zstream_mutex);
    if (const auto it = zstream_shadows.find(stream); it != zstream_shadows.end()) {
        gone = std::move(it->second);
        zstream_shadows.erase(it);
    }
}

GuestZStream read_guest(GuestAddr stream) {
    GuestZStream g;
    std::memcpy(&g, guest_ptr(stream), sizeof g);
    return g;
}

void copy_in(const GuestZStream& g, z_stream& z) {
    z.next_in = guest_ptr<Bytef>(g.next_in);
    z.avail_in = g.avail_in;
    z.total_in = g.total_in;
    z.next_out = guest_ptr<Bytef>(g.next_out);
    z.avail_out = g.avail_out;
    z.total_out = g.total_out;
    z.data_type = g.data_type;
}

// Writes the host results into the guest record; zalloc, zfree, opaque and reserved are
// the guest's and stay as they are.
void copy_back(GuestAddr stream, const z_stream& z) {
    GuestZStream g = read_guest(stream);
    g.next_in = to_guest_pointer(z.next_in);
    g.avail_in = z.avail_in;
    g.total_in = static_cast<std::uint32_t>(z.total_in);
    g.next_out = to_guest_pointer(z.next_out);
    g.avail_out = z.avail_out;
    g.total_out = static_cast<std::uint32_t>(z.total_out);
    const GuestAddr buffer = zlib_msg_buffer();
    g.msg = 0;
    if (z.msg && buffer) {
        char* text = guest_ptr<char>(buffer);
        std::strncpy(text, z.msg, msg_buffer_size - 1);
        text[msg_buffer_size - 1] = 0;
        g.msg = buffer;
    }
    g.state = stream;
    g.data_type = z.data_type;
    g.adler = static_cast<std::uint32_t>(z.adler);
    std::memcpy(guest_ptr(stream), &g, sizeof g);
}

// One call on a shadow: copy in, the host function, copy back; r0 = its result.
template <typename F>
void run_on(Cpu& cpu, GuestAddr stream, Shadow& shadow, F host_call) {
    copy_in(read_guest(stream), shadow.host);
    const int result = host_call(shadow.host);
    copy_back(stream, shadow.host);
    set_result(cpu, static_cast<std::uint32_t>(result));
}

template <typename F>
void init_stream(Cpu& cpu, StreamKind kind, F host_init) {
    const GuestAddr stream = arg_word(cpu, 0);
    Shadow& shadow = fresh_shadow(stream);
    run_on(cpu, stream, shadow, [&](z_stream& z) {
        const int result = host_init(z);
        if (result == Z_OK)
            shadow.kind = kind;
        return result;
    });
}

// A call on a stream that an Init made; Z_STREAM_ERROR without touching the guest record
// when there is none.
template <typename F>
void call_stream(Cpu& cpu, F host_call) {
    const GuestAddr stream = arg_word(cpu, 0);
    Shadow* shadow = find_shadow(stream);
    if (!shadow) {
        set_result(cpu, static_cast<std::uint32_t>(Z_STREAM_ERROR));
        return;
    }
    run_on(cpu, stream, *shadow, host_call);
}

void h_inflate_init2(Cpu& cpu) {
    const int window_bits = arg_int(cpu, 1);
    init_stream(cpu, StreamKind::inflating,
                [&](z_stream& z) { return inflateInit2_(&z, window_bits, init_version, host_stream_size); });
}

void h_inflate_init(Cpu& cpu) {
    init_stream(cpu, StreamKind::inflating,
                [](z_stream& z) { return inflateInit_(&z, init_version, host_stream_size); });
}

void h_deflate_init2(Cpu& cpu) {
    const int level = arg_int(cpu, 1), method = arg_int(cpu, 2), window_bits = arg_int(cpu, 3);
    const int mem_level = arg_int(cpu, 4), strategy = arg_int(cpu, 5);
    init_stream(cpu, StreamKind::deflating, [&](z_stream& z) {
        return deflateInit2_(&z, level, method, window_bits, mem_level, strategy, init_version, host_stream_size);
    });
}

void h_deflate_init(Cpu& cpu) {
    const int level = arg_int(cpu, 1);
    init_stream(cpu, StreamKind::deflating,
                [&](z_stream& z) { return deflateInit_(&z, level, init_version, host_stream_size); });
}

void h_inflate(Cpu& cpu) {
    const int flush = arg_int(cpu, 1);
    call_stream(cpu, [&](z_stream& z) { return inflate(&z, flush); });
}

void h_deflate(Cpu& cpu) {
    const int flush = arg_int(cpu, 1);
    call_stream(cpu, [&](z_stream& z) { return deflate(&z, flush); });
}

void h_inflate_reset(Cpu& cpu) {
    call_stream(cpu, [](z_stream& z) { return inflateReset(&z); });
}

// inflateEnd / deflateEnd: no copies; the shadow goes. inflateEnd also clears the guest's
// state word.
template <int (*End)(z_streamp), bool clear_state>
void h_end(Cpu& cpu) {
    const GuestAddr stream = arg_word(cpu, 0);
    Shadow* shadow = find_shadow(stream);
    if (!shadow) {
        set_result(cpu, static_cast<std::uint32_t>(Z_STREAM_ERROR));
        return;
    }
    const int result = End(&shadow->host);
    remove_shadow(stream);
    if (clear_state)
        std::memset(guest_ptr<std::uint8_t>(stream) + offsetof(GuestZStream, state), 0, 4);
    set_result(cpu, static_cast<std::uint32_t>(result));
}

}  // namespace

void register_zlib_stream_handlers() {
    hle_register("inflateInit2_", h_inflate_init2);
    hle_register("inflateInit_", h_inflate_init);
    hle_register("inflate", h_inflate);
    hle_register("inflateEnd", h_end<inflateEnd, true>);
    hle_register("inflateReset", h_inflate_reset);
    hle_register("deflateInit2_", h_deflate_init2);
    hle_register("deflateInit_", h_deflate_init);
    hle_register("deflate", h_deflate);
    hle_register("deflateEnd", h_end<deflateEnd, false>);
}
