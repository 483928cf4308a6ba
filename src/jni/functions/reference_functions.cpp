// References and local frames: NewGlobalRef, NewWeakGlobalRef, NewLocalRef,
// DeleteGlobalRef, DeleteWeakGlobalRef, DeleteLocalRef, PushLocalFrame, PopLocalFrame,
// EnsureLocalCapacity, GetObjectRefType. A weak global handle holds a strong host global
// reference; the only frames are those dynreg opens around each Java call.
#include "core/hle/args.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"

namespace {

enum class RefKind { global, weak_global, local };

template <RefKind kind>
void new_ref(Cpu& cpu) {
    const JniHandle h = arg_word(cpu, 1);
    jobject obj = h ? jni_lookup_handle(h) : nullptr;
    if (!obj) {
        set_result(cpu, 0);
        return;
    }
    JNIEnv* env = jni_host_env();
    if constexpr (kind == RefKind::local)
        set_result(cpu, jni_make_handle(env->NewLocalRef(obj), false, true));
    else
        set_result(cpu, jni_make_handle(env->NewGlobalRef(obj), true, true));
}

// Either kind of handle: its own flags decide how the host reference is deleted.
template <RefKind kind>
void delete_global_ref(Cpu& cpu) {
    jni_free_handle(arg_word(cpu, 1), jni_host_env());
}

void delete_local_ref(Cpu& cpu) { jni_delete_local(arg_word(cpu, 1)); }

void push_local_frame(Cpu& cpu) { set_result(cpu, 0); }

void pop_local_frame(Cpu& cpu) { set_result(cpu, arg_word(cpu, 1)); }

void ensure_local_capacity(Cpu& cpu) { set_result(cpu, 0); }

void get_object_ref_type(Cpu& cpu) { set_result(cpu, JNILocalRefType); }

}  // namespace

void jni_bind_references(JniHandlerMap& map) {
    map["NewGlobalRef"] = &new_ref<RefKind::global>;
    map["NewWeakGlobalRef"] = &new_ref<RefKind::weak_global>;
    map["NewLocalRef"] = &new_ref<RefKind::local>;
    map["DeleteGlobalRef"] = &delete_global_ref<RefKind::global>;
    map["DeleteWeakGlobalRef"] = &delete_global_ref<RefKind::weak_global>;
    map["DeleteLocalRef"] = &delete_local_ref;
    map["PushLocalFrame"] = &push_local_frame;
    map["PopLocalFrame"] = &pop_local_frame;
    map["EnsureLocalCapacity"] = &ensure_local_capacity;
    map["GetObjectRefType"] = &get_object_ref_type;
}
