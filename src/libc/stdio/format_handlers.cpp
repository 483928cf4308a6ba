// The printf and scanf families: the engines' results go to guest buffers, host streams or
// a guest heap copy.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "core/hle/hle.h"
#include "core/log.h"
#include "libc/stdio/guest_file.h"
#include "libc/stdio/printf_engine.h"
#include "libc/stdio/scanf_engine.h"
#include "libc/stdio/stdio_sets.h"

namespace {

// The fortify object size that stands for "unknown".
constexpr std::uint32_t unknown_object_size = 0xFFFFFFFFu;

void set_length(Cpu& cpu, const std::string& text) { set_result(cpu, static_cast<std::uint32_t>(text.size())); }

// The text and its zero byte, whatever their length.
void copy_whole(Cpu& cpu, GuestAddr buffer, const std::string& text) {
    std::memcpy(guest_ptr(buffer), text.c_str(), text.size() + 1);
    set_length(cpu, text);
}

// At most size - 1 bytes and a zero byte; nothing for size 0.
void copy_cut(Cpu& cpu, GuestAddr buffer, std::uint32_t size, const std::string& text) {
    if (size != 0) {
        std::size_t n = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(guest_ptr(buffer), text.data(), n);
        guest_ptr<char>(buffer)[n] = 0;
    }
    set_length(cpu, text);
}

// One host write of the text; an unknown FILE (null) gets nothing, and the length is
// given in both cases.
void write_stream(Cpu& cpu, FILE* f, const std::string& text) {
    if (f)
        std::fwrite(text.data(), 1, text.size(), f);
    set_length(cpu, text);
}

void h_printf(Cpu& cpu) { write_stream(cpu, stdout, format_words(cpu, 0, 1)); }
void h_vprintf(Cpu& cpu) { write_stream(cpu, stdout, format_va_list(cpu, 0, 1)); }
void h_fprintf(Cpu& cpu) { write_stream(cpu, guest_file_lookup(arg_word(cpu, 0)), format_words(cpu, 1, 2)); }
void h_vfprintf(Cpu& cpu) { write_stream(cpu, guest_file_lookup(arg_word(cpu, 0)), format_va_list(cpu, 1, 2)); }
void h_sprintf(Cpu& cpu) { copy_whole(cpu, arg_word(cpu, 0), format_words(cpu, 1, 2)); }
void h_vsprintf(Cpu& cpu) { copy_whole(cpu, arg_word(cpu, 0), format_va_list(cpu, 1, 2)); }
void h_snprintf(Cpu& cpu) { copy_cut(cpu, arg_word(cpu, 0), arg_word(cpu, 1), format_words(cpu, 2, 3)); }
void h_vsnprintf(Cpu& cpu) { copy_cut(cpu, arg_word(cpu, 0), arg_word(cpu, 1), format_va_list(cpu, 2, 3)); }

// (buffer, flag, object size, format, va_list): the text must fit the object.
void h_vsprintf_chk(Cpu& cpu) {
    std::string text = format_va_list(cpu, 3, 4);
    std::uint32_t object_size = arg_word(cpu, 2);
    if (object_size != unknown_object_size && text.size() >= object_size)
        log_fatal("__vsprintf_chk: prevented %zu-byte write into %u-byte buffer", text.size() + 1, object_size);
    copy_whole(cpu, arg_word(cpu, 0), text);
}

// (buffer, size, flag, object size, format, va_list): what the size lets through must
// fit the object.
void h_vsnprintf_chk(Cpu& cpu) {
    std::string text = format_va_list(cpu, 4, 5);
    std::uint32_t size = arg_word(cpu, 1), object_size = arg_word(cpu, 3);
    std::size_t written = size == 0 ? 0 : std::min<std::size_t>(text.size(), size - 1) + 1;
    if (object_size != unknown_object_size && written > object_size)
        log_fatal("__vsnprintf_chk: prevented %zu-byte write into %u-byte buffer", written, object_size);
    copy_cut(cpu, arg_word(cpu, 0), size, text);
}

// The address of a guest heap copy goes to the guest word that word 0 points to; without
// guest memory for it the word gets 0 and r0 = -1.
void store_copy(Cpu& cpu, const std::string& text) {
    GuestAddr copy = guest_strdup(text.c_str());
    std::memcpy(arg_ptr(cpu, 0), &copy, 4);
    if (copy == 0) {
        errno = ENOMEM;
        set_result(cpu, 0xFFFFFFFFu);
        return;
    }
    set_length(cpu, text);
}

void h_asprintf(Cpu& cpu) { store_copy(cpu, format_words(cpu, 1, 2)); }
void h_vasprintf(Cpu& cpu) { store_copy(cpu, format_va_list(cpu, 1, 2)); }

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
