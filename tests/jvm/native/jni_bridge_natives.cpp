// Test-only natives that run guest code inside a real JVM, linked with libravix's objects
// into a test runtime (never into libravix.so). System.load of the test runtime boots the
// runtime as libravix does; a booter class then binds the natives of ravixtest.Guest.
#include <jni.h>

#include <cstring>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/loader/loader.h"
#include "jni/guest_env.h"
#include "jni/tables/frames.h"
#include "jni/tables/handles.h"
#include "libc/pthread/pthread_guest.h"

namespace {

GuestAddr symbol(JNIEnv* env, jstring name) {
    const char* text = env->GetStringUTFChars(name, nullptr);
    const GuestAddr a = module_find_symbol(text);
    env->ReleaseStringUTFChars(name, text);
    return a;
}

// Runs the guest function as a native method would: words env, ref handle, then args,
// inside a local frame.
jlong call(JNIEnv* env, jclass, jstring name, jobject ref, jintArray args) {
    const GuestAddr fn = symbol(env, name);
    if (fn == 0) {
        env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"), "no such guest symbol");
        return 0;
    }
    guest_thread_attach();
    JniLocalFrame frame;
    jni_push_frame(frame, env);
    std::vector<std::uint32_t> words{jni_guest_env(), jni_make_handle(ref, false, false)};
    const jsize n = args ? env->GetArrayLength(args) : 0;
    words.resize(2 + n);
    if (n)
        env->GetIntArrayRegion(args, 0, n, reinterpret_cast<jint*>(words.data() + 2));
    const std::uint64_t r = call_guest(fn, words.data(), static_cast<int>(words.size()));
    jni_pop_frame(frame);
    return static_cast<jlong>(r);
}

// Runs the guest function with the args alone as its words, no JNIEnv and no frame.
jlong call_plain(JNIEnv* env, jclass, jstring name, jintArray args) {
    const GuestAddr fn = symbol(env, name);
    if (fn == 0) {
        env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"), "no such guest symbol");
        return 0;
    }
    guest_thread_attach();
    const jsize n = args ? env->GetArrayLength(args) : 0;
    std::vector<std::uint32_t> words(n);
    if (n)
        env->GetIntArrayRegion(args, 0, n, reinterpret_cast<jint*>(words.data()));
    return static_cast<jlong>(call_guest(fn, words.data(), static_cast<int>(n)));
}

jint symbol_address(JNIEnv* env, jclass, jstring name) { return static_cast<jint>(symbol(env, name)); }

jint guest_word(JNIEnv*, jclass, jint address) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(static_cast<GuestAddr>(address))), 4);
    return static_cast<jint>(v);
}

jobject object(JNIEnv* env, jclass, jint handle) {
    jobject obj = jni_lookup_handle(static_cast<JniHandle>(handle));
    return obj ? env->NewLocalRef(obj) : nullptr;
}

jint handle_table_size(JNIEnv*, jclass) { return static_cast<jint>(jni_handle_table_size()); }

jint live_handles(JNIEnv*, jclass) { return static_cast<jint>(jni_live_handle_count()); }

jint frame_depth(JNIEnv*, jclass) { return static_cast<jint>(jni_frame_depth()); }

jlong buffer_address(JNIEnv* env, jclass, jobject buffer) {
    return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(env->GetDirectBufferAddress(buffer)));
}

void register_natives(JNIEnv* env, jclass guest) {
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("call"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/Object;[I)J"),
         reinterpret_cast<void*>(&call)},
        {const_cast<char*>("callPlain"), const_cast<char*>("(Ljava/lang/String;[I)J"),
         reinterpret_cast<void*>(&call_plain)},
        {const_cast<char*>("symbol"), const_cast<char*>("(Ljava/lang/String;)I"),
         reinterpret_cast<void*>(&symbol_address)},
        {const_cast<char*>("word"), const_cast<char*>("(I)I"), reinterpret_cast<void*>(&guest_word)},
        {const_cast<char*>("object"), const_cast<char*>("(I)Ljava/lang/Object;"), reinterpret_cast<void*>(&object)},
        {const_cast<char*>("handleTableSize"), const_cast<char*>("()I"), reinterpret_cast<void*>(&handle_table_size)},
        {const_cast<char*>("liveHandles"), const_cast<char*>("()I"), reinterpret_cast<void*>(&live_handles)},
        {const_cast<char*>("frameDepth"), const_cast<char*>("()I"), reinterpret_cast<void*>(&frame_depth)},
        {const_cast<char*>("bufferAddress"), const_cast<char*>("(Ljava/nio/Buffer;)J"),
         reinterpret_cast<void*>(&buffer_address)},
    };
    env->RegisterNatives(guest, methods, sizeof methods / sizeof methods[0]);
}

}  // namespace

extern "C" JNIEXPORT void JNICALL Java_plxfix_Fix_registerTestNatives(JNIEnv* env, jclass, jclass guest) {
    register_natives(env, guest);
}

extern "C" JNIEXPORT void JNICALL Java_ravixtest_Boot_registerTestNatives(JNIEnv* env, jclass, jclass guest) {
    register_natives(env, guest);
}
