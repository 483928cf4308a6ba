/* Handle lifetimes: frames, nesting, globals, stale values, bad handles. */
#include "jni_guest.h"

static jobject text(JNIEnv* env, jclass cls, jint v) {
    jmethodID m = (*env)->GetStaticMethodID(env, cls, "text", "(I)Ljava/lang/String;");
    return (*env)->CallStaticObjectMethod(env, cls, m, v);
}

static jint length(JNIEnv* env, jobject s) {
    jclass string = (*env)->FindClass(env, "java/lang/String");
    jmethodID m = (*env)->GetMethodID(env, string, "length", "()I");
    return (*env)->CallIntMethod(env, s, m);
}

/* An object result stays usable for the rest of the call: low word its handle, high word
   the length of the string it stands for. */
JNIEXPORT jlong t_survive(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    jobject h = text(env, cls, 12345);
    return (unsigned)h | (jlong)length(env, h) << 32;
}

/* Inner call of t_nested_outer: its result's handle is released with its own frame. */
JNIEXPORT jint t_nested_inner(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    return (jint)text(env, cls, 2);
}

/* Calls Target.reenter, which runs t_nested_inner in a nested frame; bits 0-1 as
   reenter reports them, bit 2: this frame's own handle survived. */
JNIEXPORT jint t_nested_outer(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    jobject mine = text(env, cls, 1);
    jmethodID reenter = (*env)->GetStaticMethodID(env, cls, "reenter", "()I");
    jint bits = (*env)->CallStaticIntMethod(env, cls, reenter);
    return bits | (length(env, mine) == 2) << 2;
}

/* Three new local handles per call, released when the call's frame is popped. */
JNIEXPORT jint t_make_handles(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    (*env)->NewStringUTF(env, "loop");
    text(env, cls, 7);
    return 0;
}

JNIEXPORT jint t_global_make(JNIEnv* env, jobject ref) { return (jint)(*env)->NewGlobalRef(env, ref); }

JNIEXPORT jint t_global_delete(JNIEnv* env, jobject unused, jint handle) {
    (void)unused;
    (*env)->DeleteGlobalRef(env, (jobject)handle);
    return 0;
}

/* A local handle freed early by DeleteGlobalRef leaves its value on the thread's list;
   the global handle that takes its index next must outlive this call's frame. Low word
   the global handle, high word 1 when it did reuse the index. */
JNIEXPORT jlong t_stale(JNIEnv* env, jobject ref) {
    jobject s = (*env)->NewStringUTF(env, "stale");
    (*env)->DeleteGlobalRef(env, s);
    jobject g = (*env)->NewGlobalRef(env, ref);
    return (unsigned)g | (jlong)(g == s) << 32;
}

/* A bad handle (logged) and a freed one (silent) reach Java as null: bit 0 and bit 1. */
JNIEXPORT jint t_bad_handles(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    jmethodID is_null = (*env)->GetStaticMethodID(env, cls, "isNull", "(Ljava/lang/Object;)I");
    jint bits = (*env)->CallStaticIntMethod(env, cls, is_null, (jobject)0xffffc);
    jobject s = (*env)->NewStringUTF(env, "freed");
    (*env)->DeleteLocalRef(env, s);
    bits |= (*env)->CallStaticIntMethod(env, cls, is_null, s) << 1;
    return bits;
}

/* A class that only the captured class loader can find: its value(), or -1. */
JNIEXPORT jint t_find_secret(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, "hidden/Secret");
    if (!cls)
        return -1;
    jmethodID value = (*env)->GetStaticMethodID(env, cls, "value", "()I");
    return (*env)->CallStaticIntMethod(env, cls, value);
}

/* The JavaVM functions and the two version queries: one bit per check that held. */
JNIEXPORT jint t_vm_functions(JNIEnv* env, jobject unused) {
    (void)unused;
    JavaVM* vm = guest_vm;
    JNIEnv* e = 0;
    JavaVM* vm2 = 0;
    jint bits = 0;
    bits |= ((*vm)->GetEnv(vm, (void**)&e, 0x12345) == JNI_OK && e == env) << 0;
    bits |= ((*vm)->AttachCurrentThread(vm, 0, 0) == 0) << 1;
    e = 0;
    bits |= ((*vm)->AttachCurrentThreadAsDaemon(vm, (void**)&e, 0) == 0 && e == env) << 2;
    bits |= ((*vm)->DetachCurrentThread(vm) == 0) << 3;
    bits |= ((*env)->FindClass(env, TARGET) != 0) << 4;
    bits |= ((*vm)->DestroyJavaVM(vm) == 0) << 5;
    bits |= ((*env)->GetVersion(env) == JNI_VERSION_1_6) << 6;
    bits |= ((*env)->GetJavaVM(env, &vm2) == JNI_OK && vm2 == vm) << 7;
    return bits;
}
