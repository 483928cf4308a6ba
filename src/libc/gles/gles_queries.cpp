// glGetString and glGetPointerv: host answers that the guest can hold.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "libc/gles/gles_handlers.h"

namespace {

// Guest copies of the host's strings by GL name, made once per name and never freed.
struct StringCache {
    std::mutex mutex;
    std::unordered_map<GLenum, GuestAddr> copies;
};

StringCache& string_cache() {
    static StringCache c;
    return c;
}

}  // namespace

// glGetString(name): r0 = the guest copy of the host's string, 0 when the host has none.
// A missing answer is not kept: before a context is current the host answers null, and
// a game that asks that early must still get the strings later.
void gles_get_string(Cpu& cpu) {
    const GLenum name = arg_word(cpu, 0);
    StringCache& c = string_cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (const auto it = c.copies.find(name); it != c.copies.end()) {
        set_result(cpu, it->second);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    const GuestAddr copy = text ? guest_strdup(text) : 0;
    if (copy != 0)
        c.copies.emplace(name, copy);
    set_result(cpu, copy);
}

// glGetPointerv(pname, params): the word at params receives the low 32 bits of the
// host's pointer, which is the guest address that the guest set.
void gles_get_pointer(Cpu& cpu) {
    const GLenum pname = arg_word(cpu, 0);
    const GuestAddr params = arg_word(cpu, 1);
    void* host = nullptr;
    glGetPointerv(pname, &host);
    const auto low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(host));
    std::memcpy(guest_ptr(params), &low, sizeof low);
}
