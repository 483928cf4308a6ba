// The guest JNIEnv's Throw (r1 throwable handle) and ThrowNew (r1 class handle, r2 guest
// address of the message); r0 := the host's jint result.
#include "jni/functions/handler_map.h"

#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "jni/functions/guest_refs.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"

namespace {

void jni_throw(Cpu& cpu) {
    JNIEnv* env = jni_host_env();
    auto obj = static_cast<jthrowable>(jni_lookup_handle(arg_word(cpu, 1)));
    set_result(cpu, static_cast<std::uint32_t>(env->Throw(obj)));
}

// A null class is refused (JNI_ERR) with a NullPointerException pending instead.
void jni_throw_new(Cpu& cpu) {
    JNIEnv* env = jni_host_env();
    auto clazz = static_cast<jclass>(jni_require_ref(env, arg_word(cpu, 1), "ThrowNew", "class"));
    if (!clazz) {
        set_result(cpu, static_cast<std::uint32_t>(JNI_ERR));
        return;
    }
    HostFpScope fp;  // the throwable's constructor is Java code
    set_result(cpu, static_cast<std::uint32_t>(env->ThrowNew(clazz, arg_ptr<const char>(cpu, 2))));
}

}  // namespace

void jni_bind_throws(JniHandlerMap& map) {
    map["Throw"] = &jni_throw;
    map["ThrowNew"] = &jni_throw_new;
}
