#include "jni/tables/host_env.h"

#include "core/log.h"

namespace {

JavaVM* host_vm = nullptr;
thread_local JNIEnv* env_cache = nullptr;

// A thread that the runtime attached to the host VM is detached when it ends; a
// non-daemon thread left attached would keep the VM from shutting down.
struct RuntimeAttachment {
    bool attached = false;
    ~RuntimeAttachment() {
        if (attached && host_vm)
            host_vm->DetachCurrentThread();
    }
};
thread_local RuntimeAttachment attachment;

JNIEnv* fetch_env() {
    if (!host_vm)
        log_fatal("JNI: no JavaVM");
    void* env = nullptr;
    if (host_vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        env = nullptr;
        if (host_vm->AttachCurrentThread(&env, nullptr) == JNI_OK)
            attachment.attached = true;
    }
    return static_cast<JNIEnv*>(env);
}

}  // namespace

void jni_set_vm(JavaVM* vm) { host_vm = vm; }

JavaVM* jni_host_vm() { return host_vm; }

JNIEnv* jni_host_env() {
    if (env_cache)
        return env_cache;
    env_cache = fetch_env();
    return env_cache;
}

void jni_cache_host_env(JNIEnv* env) { env_cache = env; }
