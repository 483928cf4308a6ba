/* A library whose initializer takes a while and whose JNI_OnLoad calls back into Java
   (ravixtest.BootTwice.duringBoot), which starts the runtime again from inside the boot
   and from another thread. */
#include <jni.h>

static volatile unsigned spin_result;

/* Real work, so that the initializer is kept: a few million multiply-adds. */
__attribute__((constructor)) static void busy_initializer(void) {
    unsigned x = 1;
    for (unsigned i = 0; i < 20000000u; ++i)
        x = x * 1664525u + 1013904223u;
    spin_result = x;
}

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    JNIEnv* env = 0;
    if ((*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6) != JNI_OK)
        return -1;
    jclass cls = (*env)->FindClass(env, "ravixtest/BootTwice");
    jmethodID during = (*env)->GetStaticMethodID(env, cls, "duringBoot", "()V");
    (*env)->CallStaticVoidMethod(env, cls, during);
    (*env)->DeleteLocalRef(env, cls);
    return JNI_VERSION_1_6;
}
