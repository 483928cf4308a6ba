#include "jni/functions/guest_refs.h"

#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "core/log.h"
#include "core/memory/memory.h"

void jni_throw_null(JNIEnv* env, const char* function, const char* what) {
    log_info("JNI %s: null %s", function, what);
    HostFpScope fp;  // the exception's constructor is Java code
    if (jclass npe = env->FindClass("java/lang/NullPointerException")) {
        env->ThrowNew(npe, what);
        env->DeleteLocalRef(npe);
    }
}

jobject jni_require_ref(JNIEnv* env, JniHandle h, const char* function, const char* what) {
    jobject obj = jni_lookup_handle(h);
    if (!obj)
        jni_throw_null(env, function, what);
    return obj;
}

bool jni_require_text(JNIEnv* env, const char* text, const char* function, const char* what) {
    if (!text)
        jni_throw_null(env, function, what);
    return text != nullptr;
}

void jni_throw_no_block(JNIEnv* env, std::uint64_t bytes, const char* function) {
    log_info("JNI %s: no guest block of %llu bytes", function, static_cast<unsigned long long>(bytes));
    HostFpScope fp;
    if (jclass oom = env->FindClass("java/lang/OutOfMemoryError")) {
        env->ThrowNew(oom, "guest heap");
        env->DeleteLocalRef(oom);
    }
}

GuestAddr jni_guest_block(JNIEnv* env, std::uint64_t bytes, const char* function) {
    const GuestAddr block = bytes <= 0xFFFFFFFFu ? guest_malloc(static_cast<std::uint32_t>(bytes)) : 0;
    if (block == 0)
        jni_throw_no_block(env, bytes, function);
    return block;
}

void jni_set_object_result(Cpu& cpu, jobject obj) { set_result(cpu, jni_make_handle(obj, false, true)); }

void jni_set_is_copy(GuestAddr is_copy) {
    if (is_copy)
        *guest_ptr<jboolean>(is_copy) = JNI_TRUE;
}
