// The guest's Android log calls: host liblog under the guest's own tag.
#include <android/log.h>

#include <algorithm>
#include <cstdint>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/log.h"
#include "libc/stdio/printf_engine.h"
#include "libc/stdio/stdio_sets.h"

namespace {

// The most the Android log keeps of one entry (its LOGGER_ENTRY_MAX_PAYLOAD); a longer
// formatted text is cut there, as the log would cut it.
constexpr std::size_t log_text_limit = 4068;

const char* guest_tag(GuestAddr tag) { return tag ? guest_ptr<const char>(tag) : "guest"; }
const char* guest_text(GuestAddr text) { return text ? guest_ptr<const char>(text) : ""; }

// (priority, tag, ...) with the text; the host's answer is dropped.
void write_log(Cpu& cpu, const char* text) {
    __android_log_write(arg_int(cpu, 0), guest_tag(arg_word(cpu, 1)), text);
    set_result(cpu, 0);
}

void h_log_write(Cpu& cpu) { write_log(cpu, guest_text(arg_word(cpu, 2))); }

// (priority, tag, format, ...): the text made from the format and the arguments.
void write_formatted_log(Cpu& cpu, GuestFormatter format) {
    char line[log_text_limit + 1];
    FormatSink out = host_buffer_sink(line, log_text_limit);
    format(cpu, 2, 3, out);
    line[std::min<std::uint64_t>(out.length, log_text_limit)] = 0;
    write_log(cpu, line);
}

void h_log_print(Cpu& cpu) { write_formatted_log(cpu, format_words); }

void h_log_vprint(Cpu& cpu) { write_formatted_log(cpu, format_va_list); }

// (buffer id, priority, tag, text): one line of the runtime's own log.
void h_log_buf_write(Cpu& cpu) {
    log_info("[%d/%s] %s", arg_int(cpu, 1), guest_tag(arg_word(cpu, 2)), guest_text(arg_word(cpu, 3)));
    set_result(cpu, 1);
}

}  // namespace

void register_android_log_handlers() {
    hle_register("__android_log_print", h_log_print);
    hle_register("__android_log_vprint", h_log_vprint);
    hle_register("__android_log_write", h_log_write);
}

void register_android_log_extras_handlers() {
    hle_register("__android_log_buf_write", h_log_buf_write);
}
