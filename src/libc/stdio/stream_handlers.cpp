// Stream handlers: each guest FILE word is looked up and the host C library acts on the
// host stream it stands for; a word that stands for none gets a fixed answer.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/fixed_answers.h"
#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "libc/common/cpuinfo.h"
#include "libc/stdio/guest_file.h"
#include "libc/stdio/stdio_sets.h"

namespace {

constexpr std::uint32_t minus_one = 0xFFFFFFFFu;

// The host's standard output and error (glibc's declarations carry attributes that a
// template argument cannot keep).
constexpr auto host_puts = +[](const char* s) { return std::puts(s); };
constexpr auto host_putchar = +[](int c) { return std::putchar(c); };
constexpr auto host_perror = +[](const char* s) { std::perror(s); };

// r0 = call(stream) for the stream of argument word i (a host size_t or long keeps its
// low 32 bits), or `unknown` when the word stands for no stream.
template <typename Call>
void on_stream(Cpu& cpu, int i, std::uint32_t unknown, Call call) {
    FILE* f = guest_file_lookup(arg_word(cpu, i));
    set_result(cpu, f ? static_cast<std::uint32_t>(call(f)) : unknown);
}

// The same without a result (rewind, clearerr).
template <typename Call>
void on_stream_void(Cpu& cpu, int i, Call call) {
    if (FILE* f = guest_file_lookup(arg_word(cpu, i)))
        call(f);
}

// The record of a stream that the handler opened; without guest memory for it the stream
// is closed again and the open fails with ENOMEM. (fdopen keeps its stream then: closing
// it would close the guest's descriptor.)
GuestAddr register_opened(FILE* f) {
    GuestAddr a = guest_file_register(f);
    if (f && a == 0) {
        std::fclose(f);
        errno = ENOMEM;
    }
    return a;
}

FILE* open_cpuinfo() {
    int fd = fake_cpuinfo_fd();
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "r");
    if (!f)
        close(fd);
    return f;
}

void h_fopen(Cpu& cpu) {
    const char* path = arg_ptr<const char>(cpu, 0);
    const char* mode = arg_ptr<const char>(cpu, 1);
    FILE* f = nullptr;
    if (path && std::strcmp(path, "/proc/cpuinfo") == 0)
        f = open_cpuinfo();   // readable whatever the guest's mode
    else if (mode)
        f = std::fopen(path, mode);
    else
        errno = EINVAL;
    set_result(cpu, register_opened(f));
}

void h_fdopen(Cpu& cpu) {
    const char* mode = arg_ptr<const char>(cpu, 1);
    FILE* f = nullptr;
    if (mode)
        f = fdopen(arg_int(cpu, 0), mode);
    else
        errno = EINVAL;
    set_result(cpu, guest_file_register(f));
}

void h_tmpfile(Cpu& cpu) { set_result(cpu, register_opened(std::tmpfile())); }

void h_fclose(Cpu& cpu) {
    GuestAddr a = arg_word(cpu, 0);
    FILE* f = guest_file_lookup(a);
    if (!f) {
        set_result(cpu, minus_one);
        return;
    }
    if (stdio_is_sf(a)) {
        // Descriptors 0-2 stay open: a later open would take the number, and the
        // runtime's own log would land in the guest's file.
        std::fflush(f);
        set_result(cpu, 0);
        return;
    }
    int r = std::fclose(f);
    guest_file_unregister(a);
    set_result(cpu, static_cast<std::uint32_t>(r));
}

void h_fread(Cpu& cpu) {
    on_stream(cpu, 3, 0, [&](FILE* f) { return std::fread(arg_ptr(cpu, 0), arg_word(cpu, 1), arg_word(cpu, 2), f); });
}

void h_fwrite(Cpu& cpu) {
    on_stream(cpu, 3, 0, [&](FILE* f) { return std::fwrite(arg_ptr(cpu, 0), arg_word(cpu, 1), arg_word(cpu, 2), f); });
}

void h_fseek(Cpu& cpu) {
    on_stream(cpu, 0, minus_one, [&](FILE* f) { return std::fseek(f, arg_int(cpu, 1), arg_int(cpu, 2)); });
}

void h_fseeko(Cpu& cpu) {
    on_stream(cpu, 0, minus_one, [&](FILE* f) { return fseeko(f, arg_int(cpu, 1), arg_int(cpu, 2)); });
}

void h_ftell(Cpu& cpu) {
    on_stream(cpu, 0, minus_one, [](FILE* f) { return std::ftell(f); });
}

void h_ftello(Cpu& cpu) {
    on_stream(cpu, 0, minus_one, [](FILE* f) { return ftello(f); });
}

// A 0 word or an unknown stream flushes every host stream.
void h_fflush(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(std::fflush(guest_file_lookup(arg_word(cpu, 0)))));
}

void h_feof(Cpu& cpu) {
    on_stream(cpu, 0, 1, [](FILE* f) { return std::feof(f); });
}

void h_ferror(Cpu& cpu) {
    on_stream(cpu, 0, 1, [](FILE* f) { return std::ferror(f); });
}

// fgetc, and getwc (one byte, not a wide character).
void h_fgetc(Cpu& cpu) {
    on_stream(cpu, 0, minus_one, [](FILE* f) { return std::fgetc(f); });
}

void h_getc(Cpu& cpu) {
    on_stream(cpu, 0, minus_one, [](FILE* f) { return std::getc(f); });
}

// ungetc, and ungetwc.
void h_ungetc(Cpu& cpu) {
    on_stream(cpu, 1, minus_one, [&](FILE* f) { return std::ungetc(arg_int(cpu, 0), f); });
}

void h_fgets(Cpu& cpu) {
    GuestAddr buffer = arg_word(cpu, 0);
    on_stream(cpu, 2, 0, [&](FILE* f) {
        return std::fgets(guest_ptr<char>(buffer), arg_int(cpu, 1), f) ? buffer : 0u;
    });
}

// fputc, __swbuf and putwc (one byte).
void h_fputc(Cpu& cpu) {
    on_stream(cpu, 1, minus_one, [&](FILE* f) { return std::fputc(arg_int(cpu, 0), f); });
}

void h_putc(Cpu& cpu) {
    on_stream(cpu, 1, minus_one, [&](FILE* f) { return std::putc(arg_int(cpu, 0), f); });
}

void h_fputs(Cpu& cpu) {
    on_stream(cpu, 1, minus_one, [&](FILE* f) { return std::fputs(arg_ptr<const char>(cpu, 0), f); });
}

// Buffering is the host's.
void h_fileno(Cpu& cpu) {
    on_stream(cpu, 0, minus_one, [](FILE* f) { return fileno(f); });
}

void h_rewind(Cpu& cpu) {
    on_stream_void(cpu, 0, [](FILE* f) { std::rewind(f); });
}

void h_clearerr(Cpu& cpu) {
    on_stream_void(cpu, 0, [](FILE* f) { std::clearerr(f); });
}

// Nothing is run.
void h_popen(Cpu& cpu) {
    errno = ENOSYS;
    set_result(cpu, 0);
}

}  // namespace

void register_stream_handlers() {
    hle_register("fopen", h_fopen);
    hle_register("fdopen", h_fdopen);
    hle_register("fclose", h_fclose);
    hle_register("fread", h_fread);
    hle_register("fwrite", h_fwrite);
    hle_register("fseek", h_fseek);
    hle_register("fseeko", h_fseeko);
    hle_register("ftell", h_ftell);
    hle_register("ftello", h_ftello);
    hle_register("fflush", h_fflush);
    hle_register("feof", h_feof);
    hle_register("ferror", h_ferror);
    hle_register("fgetc", h_fgetc);
    hle_register("getc", h_getc);
    hle_register("ungetc", h_ungetc);
    hle_register("fgets", h_fgets);
    hle_register("fputc", h_fputc);
    hle_register("putc", h_putc);
    hle_register("fputs", h_fputs);
    hle_register("puts", forward<host_puts>);
    hle_register("putchar", forward<host_putchar>);
    hle_register("perror", forward<host_perror>);
    hle_register("setvbuf", answer<0>);
    hle_register("getwc", h_fgetc);
    hle_register("ungetwc", h_ungetc);
    hle_register("putwc", h_fputc);
}

void register_stream_extras_handlers() {
    hle_register("__swbuf", h_fputc);
    hle_register("fileno", h_fileno);
    hle_register("rewind", h_rewind);
    hle_register("clearerr", h_clearerr);
    hle_register("tmpfile", h_tmpfile);
    hle_register("popen", h_popen);
    hle_register("pclose", answer<-1>);
}
