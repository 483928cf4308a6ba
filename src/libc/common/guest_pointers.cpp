// Interned guest strings and the shared guest text buffer.
#include "libc/common/guest_pointers.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/hle/args.h"
#include "core/log.h"
#include "core/memory/memory.h"

namespace {

struct InternTable {
    std::mutex mutex;
    std::unordered_map<std::string, GuestAddr> map;
};

// Made on first use (function-local static: thread-safe), never destroyed.
InternTable& intern_table() {
    static auto* table = new InternTable;
    return *table;
}

constexpr std::uint32_t shared_buffer_size = 1024;
std::mutex shared_buffer_mutex;
GuestAddr shared_buffer = 0;

}  // namespace

GuestAddr intern_guest_string(const char* s) {
    InternTable& t = intern_table();
    std::lock_guard lock(t.mutex);
    auto it = t.map.find(s);
    if (it != t.map.end())
        return it->second;
    GuestAddr copy = guest_strdup(s);
    if (copy != 0)   // a failed copy is not remembered, so a later call can retry
        t.map.emplace(s, copy);
    return copy;
}

GuestAddr shared_guest_string(const char* s) {
    std::lock_guard lock(shared_buffer_mutex);
    if (shared_buffer == 0)
        shared_buffer = guest_malloc(shared_buffer_size);
    if (shared_buffer == 0)
        return 0;
    if (!s)
        s = "";
    std::size_t n = strnlen(s, shared_buffer_size - 1);
    char* dst = guest_ptr<char>(shared_buffer);
    std::memcpy(dst, s, n);
    dst[n] = 0;
    return shared_buffer;
}
