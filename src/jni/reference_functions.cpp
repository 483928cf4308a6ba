// NewGlobalRef, DeleteGlobalRef and DeleteLocalRef.
#include "jni/handler_map.h"
#include "jni/handles.h"
#include "jni/host_env.h"
#include "core/args.h"

namespace {

void new_global_ref(Cpu& cpu) {
    const JniHandle h = arg_word(cpu, 1);
    jobject obj = h ? jni_lookup_handle(h) : nullptr;
    if (!obj) {
        set_result(cpu, 0);
        return;
    }
    JNIEnv* env = jni_host_env();
    // The new entry owns its own host global reference, so it outlives the handle it was made
    // from.
    set_result(cpu, jni_make_handle(env->NewGlobalRef(obj), true, true));
}

void delete_global_ref(Cpu& cpu) { jni_free_handle(arg_word(cpu, 1), jni_host_env()); }

// The result is dropped: the guest is not told when the handle was not among this thread's locals.
void delete_local_ref(Cpu& cpu) { jni_delete_local(arg_word(cpu, 1)); }

}  // namespace

void jni_bind_references(JniHandlerMap& map) {
    map["NewGlobalRef"] = &new_global_ref;
    map["DeleteGlobalRef"] = &delete_global_ref;
    map["DeleteLocalRef"] = &delete_local_ref;
}
