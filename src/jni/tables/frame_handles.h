// Frame handles: the handles that dynreg makes for the references the VM passes to a
// native call (the receiver or class, and the object arguments). They come from a slab
// of entries that belongs to the calling thread, so that making and releasing them takes
// no lock; they name the same references as table handles and die with their frame.
// Their values lie far above any handle of the table (which would need 470 million
// entries to reach them) and below 2^31.
#pragma once
#include <jni.h>

#include <cstdint>

#include "jni/tables/handles.h"

// Frame handles are the values from jni_frame_handle_first up to jni_frame_handle_end
// (exclusive), step 4.
constexpr JniHandle jni_frame_handle_first = 0x70000004;
constexpr JniHandle jni_frame_handle_end = jni_frame_handle_first + 4 * (1u << 21);

constexpr bool jni_is_frame_handle(JniHandle h) { return h >= jni_frame_handle_first && h < jni_frame_handle_end; }

// A handle for obj (0 for null) that does not own its reference, for the innermost open
// frame: from the thread's slab while it has room, else jni_make_handle(obj, 0, 0).
JniHandle jni_make_frame_handle(jobject obj);
// The calling thread's slab: where its entries start in the slab space and how many the
// open frames took.
struct JniFrameSlab {
    std::uint32_t first = 0;
    std::uint32_t used = 0;
    bool reserved = false;
    bool none = false;  // no slab to be had: frame handles come from the table
};
extern constinit thread_local JniFrameSlab jni_frame_slab;

// The thread's slab position, taken when a frame opens.
inline std::uint32_t jni_frame_handles_mark() { return jni_frame_slab.used; }
// Releases the frame handles made on this thread since mark.
void jni_release_frame_handles_from(std::uint32_t mark);
inline void jni_release_frame_handles(std::uint32_t mark) {
    if (jni_frame_slab.used > mark)
        jni_release_frame_handles_from(mark);
}

// The reference of frame handle h: null once released; null and the INFO line
// "JNI: bad guest handle %08x" for a value that names no slab entry.
jobject jni_frame_handle_object(JniHandle h);
// Releases frame handle h early (DeleteLocalRef); false when it was not live.
bool jni_clear_frame_handle(JniHandle h);
