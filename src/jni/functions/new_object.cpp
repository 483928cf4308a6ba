#include "jni/functions/new_object.h"

#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/ids.h"

void jni_new_object(Cpu& cpu, JniArgMode mode) {
    HostFpScope fp;
    JNIEnv* env = jni_host_env();
    const JniMethodEntry& entry = jni_method_entry(arg_word(cpu, 2));
    if (!entry.method) {
        set_result64(cpu, 0);
        return;
    }
    JniArgs args = jni_convert_args(cpu, entry, mode, 3);
    jclass cls = static_cast<jclass>(jni_require_ref(env, arg_word(cpu, 1), "NewObject", "class"));
    if (!cls) {
        set_result(cpu, 0);
        return;
    }
    jobject obj = env->NewObjectA(cls, entry.method, args.data());
    set_result(cpu, jni_make_handle(obj, false, true));
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

namespace {

void new_object(Cpu& cpu) { jni_new_object(cpu, JniArgMode::variadic); }
void new_object_v(Cpu& cpu) { jni_new_object(cpu, JniArgMode::va_list); }
void new_object_a(Cpu& cpu) { jni_new_object(cpu, JniArgMode::array); }

}  // namespace

void jni_bind_new_object(JniHandlerMap& map) {
    map["NewObject"] = &new_object;
    map["NewObjectV"] = &new_object_v;
    map["NewObjectA"] = &new_object_a;
}
