// An in-process JVM with the JVM test classes, and the runtime booted on the guest test
// libraries beside the JVM test runtime (build/jvm/jni): the set-up of the benchmarks
// that call between guest code and Java.
#pragma once
#include <dlfcn.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/runtime.h"

// The JNIEnv of the calling thread in the JVM made on first use; exits the program when
// there is no JVM or the boot fails. RAVIX_JAVA_HOME overrides the host's JDK.
inline JNIEnv* bench_jvm_env(const char* program) {
    static JNIEnv* env = [program] {
        const char* home = std::getenv("RAVIX_JAVA_HOME");
        const std::string java_home = home ? home : "/usr/lib/jvm/java-17-openjdk-amd64";
        void* jvm = dlopen((java_home + "/lib/server/libjvm.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!jvm) {
            std::fprintf(stderr, "%s: %s (set RAVIX_JAVA_HOME)\n", program, dlerror());
            std::exit(1);
        }
        using CreateVm = jint (*)(JavaVM**, void**, void*);
        auto create = reinterpret_cast<CreateVm>(dlsym(jvm, "JNI_CreateJavaVM"));
        std::string class_path = "-Djava.class.path=" RAVIX_BINARY_DIR "/jvm/classes";
        JavaVMOption options[] = {{const_cast<char*>(class_path.c_str()), nullptr},
                                  {const_cast<char*>("-XX:HeapBaseMinAddress=4g"), nullptr}};
        JavaVMInitArgs args{JNI_VERSION_1_6, 2, options, JNI_FALSE};
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (!create || create(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
            std::fprintf(stderr, "%s: cannot create a JVM\n", program);
            std::exit(1);
        }
        if (!runtime_boot(RAVIX_BINARY_DIR "/jvm/jni", vm)) {
            std::fprintf(stderr, "%s: boot failed\n", program);
            std::exit(1);
        }
        return e;
    }();
    return env;
}
