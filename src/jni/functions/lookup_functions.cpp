// FindClass, GetMethodID, GetStaticMethodID, GetFieldID and GetStaticFieldID. A failed
// look-up clears its exception after an INFO line; a null class, name or signature is
// refused before the host sees it, with a NullPointerException left pending.
#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "core/log.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/class_loader.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/ids.h"

namespace {

// Class look-ups may run static initialisers: Java code, in the host's FP mode.
void find_class(Cpu& cpu) {
    HostFpScope fp;
    JNIEnv* env = jni_host_env();
    const char* name = arg_ptr<const char>(cpu, 1);
    if (!jni_require_text(env, name, "FindClass", "name")) {
        set_result(cpu, 0);
        return;
    }
    set_result(cpu, jni_new_local(jni_find_class(env, name)));
}

enum class Member { method, static_method, field, static_field };

struct MemberLookup {
    const char* function;  // the JNI name
    const char* failed;    // the INFO line of a member the host does not find
};

constexpr MemberLookup lookups[] = {
    {"GetMethodID", "JNI GetMethodID(%s %s) failed"},
    {"GetStaticMethodID", "JNI GetStaticMethodID(%s %s) failed"},
    {"GetFieldID", "JNI GetFieldID(%s) failed"},
    {"GetStaticFieldID", "JNI GetStaticFieldID(%s) failed"},
};

// r1 class, r2 name, r3 signature; r0 = the guest id, 0 when there is none.
template <Member kind>
void get_member_id(Cpu& cpu) {
    constexpr MemberLookup what = lookups[static_cast<int>(kind)];
    HostFpScope fp;  // the static forms initialise the class
    JNIEnv* env = jni_host_env();
    const JniHandle h = arg_word(cpu, 1);
    const char* name = arg_ptr<const char>(cpu, 2);
    const char* signature = arg_ptr<const char>(cpu, 3);
    auto cls = static_cast<jclass>(jni_require_ref(env, h, what.function, "class"));
    if (!cls || !jni_require_text(env, name, what.function, "name") ||
        !jni_require_text(env, signature, what.function, "signature")) {
        set_result(cpu, 0);
        return;
    }
    void* id = nullptr;
    switch (kind) {
        case Member::method: id = env->GetMethodID(cls, name, signature); break;
        case Member::static_method: id = env->GetStaticMethodID(cls, name, signature); break;
        case Member::field: id = env->GetFieldID(cls, name, signature); break;
        case Member::static_field: id = env->GetStaticFieldID(cls, name, signature); break;
    }
    constexpr bool is_method = kind == Member::method || kind == Member::static_method;
    if (!id) {
        if constexpr (is_method)
            log_info(what.failed, name, signature);
        else
            log_info(what.failed, name);
        env->ExceptionClear();
    }
    if constexpr (is_method)
        set_result(cpu, jni_intern_method_id(static_cast<jmethodID>(id), signature, kind == Member::static_method));
    else
        set_result(cpu, jni_intern_field_id(static_cast<jfieldID>(id), signature));
}

}  // namespace

void jni_bind_lookups(JniHandlerMap& map) {
    map["FindClass"] = &find_class;
    map["GetMethodID"] = &get_member_id<Member::method>;
    map["GetStaticMethodID"] = &get_member_id<Member::static_method>;
    map["GetFieldID"] = &get_member_id<Member::field>;
    map["GetStaticFieldID"] = &get_member_id<Member::static_field>;
}
