#include "jni/tables/handles.h"

#include <atomic>
#include <vector>

#include "core/log.h"
#include "jni/tables/frame_handles.h"
#include "jni/tables/frames.h"
#include "jni/tables/host_env.h"
#include "jni/tables/stable_table.h"
#include "jni/tables/thread_lists.h"

namespace {

// The object is read without the table mutex (look-ups); everything else, and every
// write, happens under it.
struct JniHandleEntry {
    std::atomic<jobject> object;  // null: free
    std::uint8_t is_global;
    std::uint8_t owns_ref;
    std::uint32_t serial;  // changes every time the entry is filled
};

// What a freed entry had.
struct TakenEntry {
    jobject object;
    std::uint8_t is_global;
    std::uint8_t owns_ref;
};

StableTable<JniHandleEntry, 4096, 16384> handle_table;
std::vector<std::uint32_t> free_list;
std::uint32_t next_serial = 0;
std::size_t live_handles = 0;

constexpr JniHandle handle_of(std::size_t index) {
    return jni_handle_base + 4u * (static_cast<std::uint32_t>(index) + 1u);
}
// Unsigned 32-bit decoding: a value below the first handle wraps past any table.
constexpr std::uint32_t index_of(JniHandle h) { return ((h - jni_handle_base) >> 2) - 1u; }

// Frees entry index (the table is locked); false when it is already free.
bool take_entry(std::uint32_t index, TakenEntry& taken) {
    JniHandleEntry& e = handle_table[index];
    jobject obj = e.object.load(std::memory_order_relaxed);
    if (!obj)
        return false;
    taken = {obj, e.is_global, e.owns_ref};
    e.object.store(nullptr, std::memory_order_release);
    free_list.push_back(index);
    --live_handles;
    return true;
}

void delete_host_ref(const TakenEntry& e, JNIEnv* env) {
    if (!e.owns_ref)
        return;
    if (e.is_global)
        env->DeleteGlobalRef(e.object);
    else
        env->DeleteLocalRef(e.object);
}

}  // namespace

std::mutex& jni_table_mutex() {
    static std::mutex m;
    return m;
}

JniHandle jni_make_handle(jobject obj, bool is_global, bool owns_ref) {
    if (!obj)
        return 0;
    std::uint32_t index;
    std::uint32_t serial;
    {
        std::lock_guard<std::mutex> lock(jni_table_mutex());
        serial = ++next_serial;
        const bool reuse = !free_list.empty();
        if (reuse) {
            index = free_list.back();
            free_list.pop_back();
        } else {
            index = handle_table.size();
        }
        JniHandleEntry& e = reuse ? handle_table[index] : handle_table.next("handles");
        e.is_global = static_cast<std::uint8_t>(is_global & 1);
        e.owns_ref = static_cast<std::uint8_t>(owns_ref & 1);
        e.serial = serial;
        e.object.store(obj, std::memory_order_release);
        if (!reuse)
            handle_table.publish();
        ++live_handles;
    }
    const JniHandle h = handle_of(index);
    if (!is_global)
        jni_thread_lists().locals.push_back({h, serial});
    return h;
}

jobject jni_lookup_handle(JniHandle h) {
    if (h == 0)
        return nullptr;
    if (jni_is_frame_handle(h))
        return jni_frame_handle_object(h);
    // No lock: entries never move, and a freed one reads as null at once.
    const std::uint32_t index = index_of(h);
    if (h < jni_handle_base || index >= handle_table.size()) {
        log_info("JNI: bad guest handle %08x", h);
        return nullptr;
    }
    return handle_table[index].object.load(std::memory_order_acquire);
}

void jni_free_handle(JniHandle h, JNIEnv* env) {
    if (h == 0)
        return;
    if (jni_is_frame_handle(h)) {
        jni_clear_frame_handle(h);
        return;
    }
    TakenEntry taken;
    {
        std::lock_guard<std::mutex> lock(jni_table_mutex());
        const std::uint32_t index = index_of(h);
        if (index >= handle_table.size() || !take_entry(index, taken))
            return;
    }
    delete_host_ref(taken, env);
}

void jni_free_local(const JniLocalRef& ref, JNIEnv* env) {
    TakenEntry taken;
    {
        std::lock_guard<std::mutex> lock(jni_table_mutex());
        const std::uint32_t index = index_of(ref.handle);
        if (index >= handle_table.size() || handle_table[index].serial != ref.serial || !take_entry(index, taken))
            return;
    }
    delete_host_ref(taken, env);
}

bool jni_delete_local(JniHandle h) {
    std::vector<JniLocalRef>& locals = jni_thread_lists().locals;
    if (h == 0)
        return false;
    if (jni_is_frame_handle(h))
        return jni_clear_frame_handle(h);
    const std::uint32_t index = index_of(h);
    for (std::size_t i = 0; i < locals.size();) {
        if (locals[i].handle != h) {
            ++i;
            continue;
        }
        bool live;
        {
            std::lock_guard<std::mutex> lock(jni_table_mutex());
            live = index < handle_table.size() && handle_table[index].object.load(std::memory_order_relaxed) &&
                   handle_table[index].serial == locals[i].serial;
        }
        const JniLocalRef ref = locals[i];
        // Entries of the innermost frame may close up; one below its mark belongs to an
        // outer frame, and removing it would shift the frames' marks: it becomes an
        // empty entry (handle 0) that a pop skips.
        if (i >= jni_innermost_frame_mark()) {
            locals.erase(locals.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            locals[i] = JniLocalRef{};
            ++i;
        }
        if (live) {
            jni_free_local(ref, jni_host_env());
            return true;
        }
        // A value whose entry was freed early (and maybe refilled since): drop it.
    }
    return false;
}

std::size_t jni_handle_table_size() {
    std::lock_guard<std::mutex> lock(jni_table_mutex());
    return handle_table.size();
}

std::size_t jni_live_handle_count() {
    std::lock_guard<std::mutex> lock(jni_table_mutex());
    return live_handles;
}
