#include "jni/tables/shadows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory.h"
#include "jni/tables/handles.h"
#include "jni/tables/thread_lists.h"

namespace {

struct DirectBufferShadow {
    std::uintptr_t host;
    GuestAddr guest;
    std::uint32_t length;
};

std::vector<DirectBufferShadow> shadow_table;

bool is_pending(std::uint64_t index) {
    const std::vector<std::uint64_t>& pending = jni_thread_lists().pending_shadows;
    return std::find(pending.begin(), pending.end(), index) != pending.end();
}

void* guest_bytes(GuestAddr a) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)); }

}  // namespace

GuestAddr jni_shadow_direct_buffer(const void* host, std::uint32_t length) {
    const auto address = reinterpret_cast<std::uintptr_t>(host);
    std::size_t index;
    GuestAddr guest;
    {
        std::lock_guard<std::mutex> lock(jni_table_mutex());
        index = 0;
        while (index < shadow_table.size() &&
               (shadow_table[index].host != address || shadow_table[index].length != length))
            ++index;
        if (index < shadow_table.size()) {
            guest = shadow_table[index].guest;
            // Live in this thread's call already: the guest's writes there are not yet
            // copied back, and Java's side must not wipe them.
            if (is_pending(index))
                return guest;
        } else {
            // Lock order: the table mutex is held while the guest heap takes its own.
            guest = guest_malloc(length);
            if (guest == 0)
                return 0;
            shadow_table.push_back({address, guest, length});
        }
        std::memcpy(guest_bytes(guest), host, length);
    }
    jni_mark_shadow_pending(index);
    return guest;
}

void jni_mark_shadow_pending(std::uint64_t index) {
    if (!is_pending(index))
        jni_thread_lists().pending_shadows.push_back(index);
}

void jni_write_back_shadows() {
    std::vector<std::uint64_t>& pending = jni_thread_lists().pending_shadows;
    if (pending.empty())
        return;
    std::lock_guard<std::mutex> lock(jni_table_mutex());
    for (std::uint64_t i : pending) {
        const DirectBufferShadow& s = shadow_table[i];
        std::memcpy(reinterpret_cast<void*>(s.host), guest_bytes(s.guest), s.length);
    }
    pending.clear();
}
