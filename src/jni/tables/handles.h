// jni/tables: the Java VM as the host sees it and the tables that stand between guest
// values and host references. Owns the host JavaVM and each thread's JNIEnv, the class
// loader captured at boot, the handle table with its local frames and frame handles,
// the method- and field-id tables, the direct-buffer shadows and the per-thread lists.
// Uses core.
//
// The handle table: 32-bit guest handles standing in for host JNI references, and
// jni_table_mutex, which guards its changes together with those of the id and shadow
// tables. Entries never move, so look-ups of handles and ids read without it.
#pragma once
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

using JniHandle = std::uint32_t;

// Handle of table index i: jni_handle_base + 4 * (i + 1); 0 is the null handle.
constexpr JniHandle jni_handle_base = 0x100000;

// The one mutex of the handle, method-id, field-id and shadow tables (not recursive):
// held to change them (and for the shadows' copies), not to look up handles or ids.
// Lock order: jni_table_mutex before the guest heap's mutex, never the other way.
std::mutex& jni_table_mutex();

// A new handle for obj (0 for null). A non-global handle goes on the calling thread's
// local handle list; ownsRef handles delete their host reference when freed.
JniHandle jni_make_handle(jobject obj, bool is_global, bool owns_ref);
// The host reference of h (a table or a frame handle), without a lock; null for 0 and
// for a freed handle; null and the INFO line "JNI: bad guest handle %08x" for a value
// that names no entry.
jobject jni_lookup_handle(JniHandle h);
// Frees h (silently nothing for 0, bad or freed handles); an owned host reference is
// deleted through env after the table is unlocked.
void jni_free_handle(JniHandle h, JNIEnv* env);

// One value of a thread's local handle list: the handle and the serial number its entry
// had when it was made, so that a value freed early never releases a later occupant.
struct JniLocalRef {
    JniHandle handle;
    std::uint32_t serial;
};
// Frees ref's handle only while its entry still holds the reference it was made for.
void jni_free_local(const JniLocalRef& ref, JNIEnv* env);
// Takes the calling thread's oldest live local value equal to h off its list and frees
// it; false (nothing done) when the thread holds no such value.
bool jni_delete_local(JniHandle h);

// Number of entries in the handle table, free ones included.
std::size_t jni_handle_table_size();
// Number of occupied entries.
std::size_t jni_live_handle_count();
