// Classes, instances, object arrays and monitors: GetSuperclass, IsAssignableFrom,
// IsSameObject, GetObjectClass, IsInstanceOf, AllocObject, GetArrayLength,
// NewObjectArray, Get/SetObjectArrayElement, MonitorEnter, MonitorExit. Each forwards one
// host call; exceptions stay pending for the guest. A null class, array or object that
// the host would dereference is refused with a NullPointerException instead.
#include "core/cpu/host_fp.h"
#include "core/hle/hle_forward.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"

namespace {

jclass require_class(JNIEnv* env, JniHandle h, const char* function) {
    return static_cast<jclass>(jni_require_ref(env, h, function, "class"));
}

jarray require_array(JNIEnv* env, JniHandle h, const char* function) {
    return static_cast<jarray>(jni_require_ref(env, h, function, "array"));
}

constexpr auto get_superclass = +[](JniEnvWord, JniHandle clazz) -> JniHandle {
    JNIEnv* env = jni_host_env();
    jclass cls = require_class(env, clazz, "GetSuperclass");
    return cls ? jni_new_local(env->GetSuperclass(cls)) : 0;
};

constexpr auto is_assignable_from = +[](JniEnvWord, JniHandle clazz1, JniHandle clazz2) -> jboolean {
    JNIEnv* env = jni_host_env();
    jclass a = require_class(env, clazz1, "IsAssignableFrom");
    jclass b = a ? require_class(env, clazz2, "IsAssignableFrom") : nullptr;
    return b ? env->IsAssignableFrom(a, b) : JNI_FALSE;
};

constexpr auto is_same_object = +[](JniEnvWord, JniHandle obj1, JniHandle obj2) -> jboolean {
    JNIEnv* env = jni_host_env();
    jobject a = jni_lookup_handle(obj1);
    return env->IsSameObject(a, jni_lookup_handle(obj2));
};

constexpr auto get_object_class = +[](JniEnvWord, JniHandle obj) -> JniHandle {
    JNIEnv* env = jni_host_env();
    jobject o = jni_require_ref(env, obj, "GetObjectClass", "object");
    return o ? jni_new_local(env->GetObjectClass(o)) : 0;
};

// A null object is an instance of every class.
constexpr auto is_instance_of = +[](JniEnvWord, JniHandle obj, JniHandle clazz) -> jboolean {
    JNIEnv* env = jni_host_env();
    jobject o = jni_lookup_handle(obj);
    jclass cls = require_class(env, clazz, "IsInstanceOf");
    return cls ? env->IsInstanceOf(o, cls) : JNI_FALSE;
};

// May initialise the class: Java code, in the host's FP mode.
constexpr auto alloc_object = +[](JniEnvWord, JniHandle clazz) -> JniHandle {
    HostFpScope fp;
    JNIEnv* env = jni_host_env();
    jclass cls = require_class(env, clazz, "AllocObject");
    return cls ? jni_new_local(env->AllocObject(cls)) : 0;
};

constexpr auto get_array_length = +[](JniEnvWord, JniHandle array) -> jsize {
    JNIEnv* env = jni_host_env();
    jarray a = require_array(env, array, "GetArrayLength");
    return a ? env->GetArrayLength(a) : 0;
};

constexpr auto new_object_array = +[](JniEnvWord, jsize length, JniHandle clazz, JniHandle init) -> JniHandle {
    JNIEnv* env = jni_host_env();
    jclass cls = require_class(env, clazz, "NewObjectArray");
    jobject first = cls ? jni_lookup_handle(init) : nullptr;
    return cls ? jni_new_local(env->NewObjectArray(length, cls, first)) : 0;
};

constexpr auto get_object_array_element = +[](JniEnvWord, JniHandle array, jsize index) -> JniHandle {
    JNIEnv* env = jni_host_env();
    auto a = static_cast<jobjectArray>(require_array(env, array, "GetObjectArrayElement"));
    return a ? jni_new_local(env->GetObjectArrayElement(a, index)) : 0;
};

constexpr auto set_object_array_element = +[](JniEnvWord, JniHandle array, jsize index, JniHandle value) {
    JNIEnv* env = jni_host_env();
    auto a = static_cast<jobjectArray>(require_array(env, array, "SetObjectArrayElement"));
    if (a)
        env->SetObjectArrayElement(a, index, jni_lookup_handle(value));
};

// The host answers a null object with a NullPointerException and JNI_ERR itself.
constexpr auto monitor_enter = +[](JniEnvWord, JniHandle obj) -> jint {
    JNIEnv* env = jni_host_env();
    return env->MonitorEnter(jni_lookup_handle(obj));
};

constexpr auto monitor_exit = +[](JniEnvWord, JniHandle obj) -> jint {
    JNIEnv* env = jni_host_env();
    return env->MonitorExit(jni_lookup_handle(obj));
};

}  // namespace

void jni_bind_objects(JniHandlerMap& map) {
    map["GetSuperclass"] = forward<get_superclass>;
    map["IsAssignableFrom"] = forward<is_assignable_from>;
    map["IsSameObject"] = forward<is_same_object>;
    map["GetObjectClass"] = forward<get_object_class>;
    map["IsInstanceOf"] = forward<is_instance_of>;
    map["AllocObject"] = forward<alloc_object>;
    map["GetArrayLength"] = forward<get_array_length>;
    map["NewObjectArray"] = forward<new_object_array>;
    map["GetObjectArrayElement"] = forward<get_object_array_element>;
    map["SetObjectArrayElement"] = forward<set_object_array_element>;
    map["MonitorEnter"] = forward<monitor_enter>;
    map["MonitorExit"] = forward<monitor_exit>;
}
