// The host JavaVM and the calling thread's host JNIEnv.
#pragma once
#include <jni.h>

// Stores the host JavaVM (the boot, once, before anything else of the JNI bridge).
void jni_set_vm(JavaVM* vm);
// The stored host JavaVM, or null before the boot stored it.
JavaVM* jni_host_vm();

// The calling thread's host JNIEnv: the cached one, else GetEnv, else the thread is
// attached (not as a daemon; detached again when the thread ends). Fatal
// "JNI: no JavaVM" when no JavaVM is stored. The result (even null) is cached.
JNIEnv* jni_host_env();
// Replaces the calling thread's cached host JNIEnv (outermost local frames).
void jni_cache_host_env(JNIEnv* env);
