// FindClass, GetMethodID and GetStaticMethodID.
#include "core/log.h"
#include "jni/class_loader.h"
#include "jni/handler_map.h"
#include "jni/handles.h"
#include "jni/host_env.h"
#include "core/host_fp.h"
#include "jni/ids.h"
#include "core/args.h"

namespace {

// Class look-ups may run static initialisers: Java code, in the host's FP mode.
void find_class(Cpu& cpu) {
    HostFpScope fp;
    JNIEnv* env = jni_host_env();
    // A class that is not found comes back as null, which jni_make_handle turns into 0.
    set_result(cpu, jni_make_handle(jni_find_class(env, arg_ptr<const char>(cpu, 1)), false, true));
}

// One body serves both look-ups. The host may initialise the class here, which runs Java code,
// hence the FP scope.
template <bool is_static>
void get_method_id(Cpu& cpu) {
    HostFpScope fp;
    JNIEnv* env = jni_host_env();
    jclass cls = static_cast<jclass>(jni_lookup_handle(arg_word(cpu, 1)));
    const char* name = arg_ptr<const char>(cpu, 2);
    const char* signature = arg_ptr<const char>(cpu, 3);
    jmethodID mid = is_static ? env->GetStaticMethodID(cls, name, signature) : env->GetMethodID(cls, name, signature);
    if (!mid) {
        log_info(is_static ? "JNI GetStaticMethodID(%s %s) failed" : "JNI GetMethodID(%s %s) failed", name, signature);
        // The guest learns of the failure only from the 0 result, with no exception left pending.
        env->ExceptionClear();
    }
    // The signature is stored with the id because a jmethodID alone does not tell later calls the
    // argument kinds or return type.
    set_result(cpu, jni_intern_method_id(mid, signature, is_static));
}

}  // namespace

void jni_bind_lookups(JniHandlerMap& map) {
    map["FindClass"] = &find_class;
    map["GetMethodID"] = &get_method_id<false>;
    map["GetStaticMethodID"] = &get_method_id<true>;
}
