// The printf and scanf families: the engines' results go to guest buffers, host streams or
// a guest heap copy.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/log.h"
#include "core/memory/memory.h"
#include "libc/stdio/guest_file.h"
#include "libc/stdio/printf_engine.h"
#include "libc/stdio/scanf_engine.h"
#include "libc/stdio/stdio_sets.h"

namespace {

// The fortify object size that stands for "unknown".
constexpr std::uint32_t unknown_object_size = 0xFFFFFFFFu;
// A text of up to this many bytes is made on the host and then goes to its destination
// whole, as one copy or one write; a longer one goes on in place (into the guest buffer or
// heap block itself) or in pieces (to a stream), so the host never holds more of it.
constexpr std::size_t local_text_size = 1024;

// The full length; one that does not fit an int is -1 with EOVERFLOW, as the C library
// answers.
void set_length(Cpu& cpu, std::uint64_t length) {
    if (length > INT32_MAX) {
        errno = EOVERFLOW;
        set_result(cpu, 0xFFFFFFFFu);
        return;
    }
    set_result(cpu, static_cast<std::uint32_t>(length));
}

// A guest buffer that keeps the first `room` bytes of the text (never past the end of
// guest memory), then its zero byte.
struct GuestBufferSink : FormatSink {
    GuestAddr buffer;
    std::uint64_t room;
    bool in_place = false;  // the window is the guest buffer past the local bytes
    char local[local_text_size];

    GuestBufferSink(GuestAddr b, std::uint64_t r)
        : buffer(b), room(std::min<std::uint64_t>(r, (std::uint64_t{1} << 32) - b - 1)) {
        pos = local;
        end = local + sizeof local;
        refill = [](FormatSink& sink) {
            auto& s = static_cast<GuestBufferSink&>(sink);
            if (s.in_place || s.room <= sizeof s.local)
                return false;
            char* to = guest_ptr<char>(s.buffer);
            std::memcpy(to, s.local, sizeof s.local);
            s.in_place = true;
            s.pos = to + sizeof s.local;
            s.end = to + s.room;
            return true;
        };
    }
    GuestBufferSink(const GuestBufferSink&) = delete;

    // The kept bytes and the zero byte after them.
    void finish() {
        const std::uint64_t n = std::min(length, room);
        char* to = guest_ptr<char>(buffer);
        if (!in_place)
            std::memcpy(to, local, n);
        to[n] = 0;
    }
};

constexpr std::uint64_t whole = UINT64_MAX;

// (buffer, format, ...): the text and its zero byte, whatever their length.
void print_whole(Cpu& cpu, GuestFormatter format, int format_word, int first) {
    GuestBufferSink out(arg_word(cpu, 0), whole);
    format(cpu, format_word, first, out);
    out.finish();
    set_length(cpu, out.length);
}

// (buffer, size, format, ...): at most size - 1 bytes and a zero byte; nothing for size 0.
void print_cut(Cpu& cpu, GuestFormatter format, int format_word, int first) {
    const std::uint32_t size = arg_word(cpu, 1);
    GuestBufferSink out(arg_word(cpu, 0), size == 0 ? 0 : size - 1);
    format(cpu, format_word, first, out);
    if (size != 0)
        out.finish();
    set_length(cpu, out.length);
}

// A host stream (null: an unknown FILE, which gets nothing). A longer text goes in pieces
// while the stream is locked, so that it is not interleaved with other writes.
struct StreamSink : FormatSink {
    FILE* file;
    bool locked = false;
    char local[local_text_size];

    explicit StreamSink(FILE* f) : file(f) {
        pos = local;
        end = local + sizeof local;
        refill = [](FormatSink& sink) {
            auto& s = static_cast<StreamSink&>(sink);
            if (!s.file)
                return false;
            if (!s.locked)
                flockfile(s.file);
            s.locked = true;
            std::fwrite(s.local, 1, sizeof s.local, s.file);
            s.pos = s.local;
            return true;
        };
    }
    StreamSink(const StreamSink&) = delete;

    void finish() {
        if (file)
            std::fwrite(local, 1, static_cast<std::size_t>(pos - local), file);
        if (locked)
            funlockfile(file);
    }
};

// The length is given also for an unknown FILE.
void print_stream(Cpu& cpu, FILE* f, GuestFormatter format, int format_word, int first) {
    StreamSink out(f);
    format(cpu, format_word, first, out);
    out.finish();
    set_length(cpu, out.length);
}

void h_printf(Cpu& cpu) { print_stream(cpu, stdout, format_words, 0, 1); }
void h_vprintf(Cpu& cpu) { print_stream(cpu, stdout, format_va_list, 0, 1); }
void h_fprintf(Cpu& cpu) { print_stream(cpu, guest_file_lookup(arg_word(cpu, 0)), format_words, 1, 2); }
void h_vfprintf(Cpu& cpu) { print_stream(cpu, guest_file_lookup(arg_word(cpu, 0)), format_va_list, 1, 2); }
void h_sprintf(Cpu& cpu) { print_whole(cpu, format_words, 1, 2); }
void h_vsprintf(Cpu& cpu) { print_whole(cpu, format_va_list, 1, 2); }
void h_snprintf(Cpu& cpu) { print_cut(cpu, format_words, 2, 3); }
void h_vsnprintf(Cpu& cpu) { print_cut(cpu, format_va_list, 2, 3); }

// (buffer, flag, object size, format, va_list): the text must fit the object. Nothing is
// written past the object, also before the check.
void h_vsprintf_chk(Cpu& cpu) {
    const std::uint32_t object_size = arg_word(cpu, 2);
    GuestBufferSink out(arg_word(cpu, 0), object_size == unknown_object_size ? whole : object_size);
    format_va_list(cpu, 3, 4, out);
    if (object_size != unknown_object_size && out.length >= object_size)
        log_fatal("__vsprintf_chk: prevented %zu-byte write into %u-byte buffer",
                  static_cast<std::size_t>(out.length + 1), object_size);
    out.finish();
    set_length(cpu, out.length);
}

// (buffer, size, flag, object size, format, va_list): what the size lets through must
// fit the object.
void h_vsnprintf_chk(Cpu& cpu) {
    const std::uint32_t size = arg_word(cpu, 1), object_size = arg_word(cpu, 3);
    const bool known = object_size != unknown_object_size;
    const std::uint64_t room = size == 0 ? 0 : size - 1;
    GuestBufferSink out(arg_word(cpu, 0), known ? std::min<std::uint64_t>(room, object_size) : room);
    format_va_list(cpu, 4, 5, out);
    const std::uint64_t written = size == 0 ? 0 : std::min(out.length, room) + 1;
    if (known && written > object_size)
        log_fatal("__vsnprintf_chk: prevented %zu-byte write into %u-byte buffer", static_cast<std::size_t>(written),
                  object_size);
    if (size != 0)
        out.finish();
    set_length(cpu, out.length);
}

// (pointer to a word, format, ...): the address of a guest heap copy of the text goes to
// the guest word; without guest memory for it the word gets 0 and r0 = -1. A text longer
// than local_text_size is made a second time, straight into a block of its size.
void print_copy(Cpu& cpu, GuestFormatter format) {
    char local[local_text_size];
    FormatSink measure = host_buffer_sink(local, sizeof local);
    format(cpu, 1, 2, measure);
    const std::uint64_t length = measure.length;
    GuestAddr copy = length > INT32_MAX ? 0 : guest_malloc(static_cast<std::uint32_t>(length + 1));
    if (copy != 0 && length <= sizeof local) {
        std::memcpy(guest_ptr(copy), local, length);
        guest_ptr<char>(copy)[length] = 0;
    } else if (copy != 0) {
        GuestBufferSink out(copy, length);
        format(cpu, 1, 2, out);
        out.finish();
    }
    std::memcpy(arg_ptr(cpu, 0), &copy, 4);
    if (copy == 0) {
        errno = length > INT32_MAX ? EOVERFLOW : ENOMEM;
        set_result(cpu, 0xFFFFFFFFu);
        return;
    }
    set_length(cpu, length);
}

void h_asprintf(Cpu& cpu) { print_copy(cpu, format_words); }
void h_vasprintf(Cpu& cpu) { print_copy(cpu, format_va_list); }

void h_sscanf(Cpu& cpu) {
    GuestVarargs args = GuestVarargs::words(cpu, 2);
    set_result(cpu, static_cast<std::uint32_t>(guest_sscanf(arg_word(cpu, 0), arg_word(cpu, 1), args)));
}

void h_vsscanf(Cpu& cpu) {
    GuestVarargs args = GuestVarargs::va_list_at(cpu, 2);
    set_result(cpu, static_cast<std::uint32_t>(guest_sscanf(arg_word(cpu, 0), arg_word(cpu, 1), args)));
}

}  // namespace

void register_format_handlers() {
    hle_register("printf", h_printf);
    hle_register("sprintf", h_sprintf);
    hle_register("snprintf", h_snprintf);
    hle_register("fprintf", h_fprintf);
    hle_register("vsprintf", h_vsprintf);
    hle_register("vsnprintf", h_vsnprintf);
    hle_register("vfprintf", h_vfprintf);
    hle_register("sscanf", h_sscanf);
}

void register_format_misc_handlers() {
    hle_register("vprintf", h_vprintf);
}

void register_format_extras_handlers() {
    hle_register("vasprintf", h_vasprintf);
    hle_register("asprintf", h_asprintf);
    hle_register("__vsnprintf_chk", h_vsnprintf_chk);
    hle_register("__vsprintf_chk", h_vsprintf_chk);
    hle_register("vsscanf", h_vsscanf);
}
