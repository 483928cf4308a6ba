// What the JNIEnv handlers share beyond the handle table: the refusal of null handles and
// names that the host VM must never see, guest blocks sized in 64-bit arithmetic, the
// object result rule and the isCopy flag.
#pragma once
#include <jni.h>

#include <cstdint>

#include "core/types.h"
#include "jni/tables/handles.h"

// The reference of h; a null reference (0, bad or freed handle) logs "JNI %s: null %s"
// (function, what) and leaves a NullPointerException pending, and gives null.
jobject jni_require_ref(JNIEnv* env, JniHandle h, const char* function, const char* what);
// True for a non-null text; null logs and raises as jni_require_ref.
bool jni_require_text(JNIEnv* env, const char* text, const char* function, const char* what);
// Logs "JNI %s: null %s" and leaves a NullPointerException pending.
void jni_throw_null(JNIEnv* env, const char* function, const char* what);

// A guest-heap block of bytes; 0 with an OutOfMemoryError pending (and the INFO line
// "JNI %s: no guest block of %llu bytes") when the count exceeds 32 bits or the heap
// has no such block.
GuestAddr jni_guest_block(JNIEnv* env, std::uint64_t bytes, const char* function);
// Leaves an OutOfMemoryError pending after the INFO line of jni_guest_block.
void jni_throw_no_block(JNIEnv* env, std::uint64_t bytes, const char* function);

// r0 := a new local handle that owns obj (0 for null); r1 is left alone.
void jni_set_object_result(Cpu& cpu, jobject obj);
// Sets the jboolean at guest address is_copy (unless 0) to JNI_TRUE.
void jni_set_is_copy(GuestAddr is_copy);

// The guest JNIEnv* in r0 of every JNIEnv handler, which the handlers do not use.
using JniEnvWord = GuestAddr;
// A new local handle that owns obj (0 for null): the rule for every object result.
inline JniHandle jni_new_local(jobject obj) { return jni_make_handle(obj, false, true); }

// Calls fn.template operator()<J>() for the eight primitive JNI types, jboolean to jdouble,
// in JNI order (Boolean, Byte, Char, Short, Int, Long, Float, Double).
template <typename Fn>
void jni_for_each_primitive(Fn&& fn) {
    fn.template operator()<jboolean>();
    fn.template operator()<jbyte>();
    fn.template operator()<jchar>();
    fn.template operator()<jshort>();
    fn.template operator()<jint>();
    fn.template operator()<jlong>();
    fn.template operator()<jfloat>();
    fn.template operator()<jdouble>();
}
