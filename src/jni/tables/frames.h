// Local frames: the handles made on a thread during one Java-to-guest call.
#pragma once
#include <jni.h>

#include <cstdint>

struct JniLocalFrame {
    std::uint64_t mark = 0;        // length of the thread's local handle list at the push
    std::uint64_t outer_mark = 0;  // the mark of the frame open before this one (0: none)
    std::uint32_t frame_handles_mark = 0;  // the thread's frame-handle slab at the push
    bool outermost = false;        // no other frame was open on the thread
};

// Opens a frame; an outermost frame makes env the thread's cached host JNIEnv.
void jni_push_frame(JniLocalFrame& frame, JNIEnv* env);
// Frees the handles made on this thread since the push (frame handles too), last made
// first; an outermost
// frame then copies the thread's pending direct-buffer shadows back to Java.
void jni_pop_frame(const JniLocalFrame& frame);
// Number of frames open on the calling thread.
std::uint32_t jni_frame_depth();
// The mark of the innermost open frame on the calling thread (0 when none is open):
// list entries below it belong to outer frames and must keep their positions.
std::uint64_t jni_innermost_frame_mark();
