/* Guest threads that attach through the guest JavaVM and call Java concurrently. */
#include "jni_guest.h"

/* Runs on a host thread of its own (words: index, iterations): attaches, then makes and
   checks one object per iteration. Returns the number of wrong answers, or -1 when the
   attach failed. */
JNIEXPORT jint t_thread_body(jint index, jint iterations) {
    JNIEnv* env = 0;
    if ((*guest_vm)->AttachCurrentThread(guest_vm, (void**)&env, 0) != 0 || env != guest_env)
        return -1;
    jclass cls = (*env)->FindClass(env, TARGET);
    jmethodID tag = (*env)->GetStaticMethodID(env, cls, "tag", "(II)Ljava/lang/String;");
    jmethodID check = (*env)->GetStaticMethodID(env, cls, "check", "(Ljava/lang/String;II)Z");
    jint wrong = 0;
    for (jint i = 0; i < iterations; ++i) {
        jobject s = (*env)->CallStaticObjectMethod(env, cls, tag, index, i);
        wrong += !(*env)->CallStaticBooleanMethod(env, cls, check, s, index, i);
        (*env)->DeleteLocalRef(env, s);
    }
    (*env)->DeleteLocalRef(env, cls);
    (*guest_vm)->DetachCurrentThread(guest_vm);
    return wrong;
}

/* The benchmark's loop: n calls of Target.inc(int) -> int; returns the last result. */
JNIEXPORT jint t_bench_inc(JNIEnv* env, jclass cls, jint mid, jint n) {
    jint v = 0;
    for (jint i = 0; i < n; ++i)
        v = (*env)->CallStaticIntMethod(env, cls, (jmethodID)mid, v);
    return v;
}

/* n calls of GetVersion, a handler that asks nothing of Java. */
JNIEXPORT jint t_bench_version(JNIEnv* env, jint n) {
    jint v = 0;
    for (jint i = 0; i < n; ++i)
        v += (*env)->GetVersion(env);
    return v;
}
