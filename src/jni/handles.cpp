/*
 * Maps 32-bit guest handles to host references through one table that threads share under
 * jni_table_mutex. jni_make_handle fills a freed entry or appends one; the freeing functions empty
 * it through take_entry and delete the host reference only after the lock is released. A handle
 * that is not global is also listed, with its entry's serial, among the calling thread's locals,
 * so that a later free can tell whether the entry still holds the same reference. Look-up and
 * deletion pass frame handles to their own functions before touching the table.
 */
#include "jni/handles.h"

#include <vector>

#include "core/log.h"
#include "jni/frame_handles.h"
#include "jni/frames.h"
#include "jni/host_env.h"
#include "jni/thread_lists.h"

namespace {

struct JniHandleEntry {
    jobject object;  // null: free
    std::uint8_t is_global;
    std::uint8_t owns_ref;
    std::uint32_t serial;  // changes every time the entry is filled
};

std::vector<JniHandleEntry> handle_table;
std::vector<std::uint32_t> free_list;
std::uint32_t next_serial = 0;
std::size_t live_handles = 0;

// Index 0 gives jni_handle_base + 4 and index 1 gives + 8, so the base itself names no entry:
// index_of turns it into 0xFFFFFFFF.
constexpr JniHandle handle_of(std::size_t index) {
    return jni_handle_base + 4u * (static_cast<std::uint32_t>(index) + 1u);
}
// Unsigned 32-bit decoding: a value below the first handle wraps past any table.
constexpr std::uint32_t index_of(JniHandle h) { return ((h - jni_handle_base) >> 2) - 1u; }

// Frees entry index (the table is locked); false when it is already free.
bool take_entry(std::uint32_t index, JniHandleEntry& taken) {
    JniHandleEntry& e = handle_table[index];
    if (!e.object)
        return false;
    // Copied out before the entry is cleared, because the caller still needs the reference and its
    // flags once the lock is gone.
    taken = e;
    e.object = nullptr;
    free_list.push_back(index);
    --live_handles;
    return true;
}

// A reference the entry does not own is left alone. JNI has separate delete calls for global and
// local references, so is_global must match how the reference was made.
void delete_host_ref(const JniHandleEntry& e, JNIEnv* env) {
    if (!e.owns_ref)
        return;
    if (e.is_global)
        env->DeleteGlobalRef(e.object);
    else
        env->DeleteLocalRef(e.object);
}

}  // namespace

// The id tables in ids.cpp are filled under this mutex too. It is not recursive, so a holder must
// not call a function here that locks it.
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
        const JniHandleEntry entry{obj, static_cast<std::uint8_t>(is_global & 1),
                                   static_cast<std::uint8_t>(owns_ref & 1), serial};
        // The entry freed last is reused first, so a handle value can soon return for another
        // object; only the serial tells the two apart.
        if (!free_list.empty()) {
            index = free_list.back();
            free_list.pop_back();
            handle_table[index] = entry;
        } else {
            index = static_cast<std::uint32_t>(handle_table.size());
            handle_table.push_back(entry);
        }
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
    std::lock_guard<std::mutex> lock(jni_table_mutex());
    const std::uint32_t index = index_of(h);
    if (h < jni_handle_base || index >= handle_table.size()) {
        log_info("JNI: bad guest handle %08x", h);
        return nullptr;
    }
    // Null for a freed entry, since take_entry clears the object.
    return handle_table[index].object;
}

void jni_free_handle(JniHandle h, JNIEnv* env) {
    if (h == 0)
        return;
    if (jni_is_frame_handle(h)) {
        jni_clear_frame_handle(h);
        return;
    }
    JniHandleEntry taken;
    {
        std::lock_guard<std::mutex> lock(jni_table_mutex());
        const std::uint32_t index = index_of(h);
        if (index >= handle_table.size() || !take_entry(index, taken))
            return;
    }
    delete_host_ref(taken, env);
}

// Frees the entry only if it is still the one recorded: a ref with serial 5 leaves an entry
// refilled under serial 9 untouched.
void jni_free_local(const JniLocalRef& ref, JNIEnv* env) {
    JniHandleEntry taken;
    {
        std::lock_guard<std::mutex> lock(jni_table_mutex());
        const std::uint32_t index = index_of(ref.handle);
        if (index >= handle_table.size() || handle_table[index].serial != ref.serial || !take_entry(index, taken))
            return;
    }
    delete_host_ref(taken, env);
}

// Searches only the calling thread's locals, so a table handle not listed there is left alone and
// gives false. The same value can be listed twice, say with serials 5 and 9 after a refill; if the
// entry now holds 9, the first is dropped and the search goes on to the second.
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
            live = index < handle_table.size() && handle_table[index].object &&
                   handle_table[index].serial == locals[i].serial;
        }
        // Copied because the erase or the reset below destroys the list's own entry.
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
