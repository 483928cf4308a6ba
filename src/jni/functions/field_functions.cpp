// The 36 field handlers: Get<T>Field, GetStatic<T>Field, Set<T>Field and
// SetStatic<T>Field for the nine field types. r1 object or class, r2 guest field id;
// a Set's value is r3, or the words at SP and SP+4 for long and double. Exceptions stay
// pending for the guest.
#include <bit>
#include <cstdint>
#include <string>

#include "core/hle/args.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/ids.h"

namespace {

template <typename J>
struct FieldOps;

#define RAVIX_FIELD_OPS(Type, jtype)                                                                          \
    template <>                                                                                               \
    struct FieldOps<jtype> {                                                                                  \
        static constexpr const char* name = #Type;                                                            \
        static jtype get(JNIEnv* e, jobject o, jfieldID f) { return e->Get##Type##Field(o, f); }              \
        static jtype get_static(JNIEnv* e, jobject c, jfieldID f) {                                           \
            return e->GetStatic##Type##Field(static_cast<jclass>(c), f);                                      \
        }                                                                                                     \
        static void set(JNIEnv* e, jobject o, jfieldID f, jtype v) { e->Set##Type##Field(o, f, v); }          \
        static void set_static(JNIEnv* e, jobject c, jfieldID f, jtype v) {                                   \
            e->SetStatic##Type##Field(static_cast<jclass>(c), f, v);                                          \
        }                                                                                                     \
    };

RAVIX_FIELD_OPS(Object, jobject)
RAVIX_FIELD_OPS(Boolean, jboolean)
RAVIX_FIELD_OPS(Byte, jbyte)
RAVIX_FIELD_OPS(Char, jchar)
RAVIX_FIELD_OPS(Short, jshort)
RAVIX_FIELD_OPS(Int, jint)
RAVIX_FIELD_OPS(Long, jlong)
RAVIX_FIELD_OPS(Float, jfloat)
RAVIX_FIELD_OPS(Double, jdouble)
#undef RAVIX_FIELD_OPS

// A Get's result registers: narrow values widened into r0 with r1 = 0, 64-bit values in
// r0:r1, an object as a new local handle in r0 alone.
template <typename J>
void put_field(Cpu& cpu, J v) {
    if constexpr (std::is_same_v<J, jobject>)
        jni_set_object_result(cpu, v);
    else if constexpr (std::is_same_v<J, jfloat>)
        set_result64(cpu, std::bit_cast<std::uint32_t>(v));
    else if constexpr (std::is_same_v<J, jdouble>)
        set_result64(cpu, std::bit_cast<std::uint64_t>(v));
    else if constexpr (std::is_same_v<J, jlong>)
        set_result64(cpu, static_cast<std::uint64_t>(v));
    else  // sign-extends jbyte and jshort, zero-extends jboolean and jchar
        set_result64(cpu, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
}

// A Set's value from the guest words (the object's handle is looked up by the caller).
template <typename J>
J field_value(Cpu& cpu) {
    if constexpr (std::is_same_v<J, jfloat>)
        return arg_float(cpu, 3);
    else if constexpr (std::is_same_v<J, jdouble>)
        return arg_double(cpu, 4);
    else if constexpr (std::is_same_v<J, jlong>)
        return static_cast<jlong>(arg_word64(cpu, 4));
    else
        return static_cast<J>(arg_word(cpu, 3));
}

template <typename J, bool is_static>
void get_field(Cpu& cpu) {
    using Ops = FieldOps<J>;
    static const std::string function = std::string(is_static ? "GetStatic" : "Get") + Ops::name + "Field";
    JNIEnv* env = jni_host_env();
    jobject target = jni_lookup_handle(arg_word(cpu, 1));
    JniFieldEntry entry;
    if (!jni_field_entry(arg_word(cpu, 2), entry) || !target) {
        if (!target && entry.field)
            jni_throw_null(env, function.c_str(), is_static ? "class" : "object");
        if constexpr (std::is_same_v<J, jobject>)
            set_result(cpu, 0);
        else
            set_result64(cpu, 0);
        return;
    }
    put_field<J>(cpu, is_static ? Ops::get_static(env, target, entry.field) : Ops::get(env, target, entry.field));
}

template <typename J, bool is_static>
void set_field(Cpu& cpu) {
    using Ops = FieldOps<J>;
    static const std::string function = std::string(is_static ? "SetStatic" : "Set") + Ops::name + "Field";
    JNIEnv* env = jni_host_env();
    jobject target = jni_lookup_handle(arg_word(cpu, 1));
    JniFieldEntry entry;
    if (!jni_field_entry(arg_word(cpu, 2), entry))
        return;
    J value;
    if constexpr (std::is_same_v<J, jobject>)
        value = jni_lookup_handle(arg_word(cpu, 3));
    else
        value = field_value<J>(cpu);
    if (!target) {
        jni_throw_null(env, function.c_str(), is_static ? "class" : "object");
        return;
    }
    if (is_static)
        Ops::set_static(env, target, entry.field, value);
    else
        Ops::set(env, target, entry.field, value);
}

template <typename J>
void bind_type(JniHandlerMap& map) {
    const std::string type = FieldOps<J>::name;
    map["Get" + type + "Field"] = &get_field<J, false>;
    map["GetStatic" + type + "Field"] = &get_field<J, true>;
    map["Set" + type + "Field"] = &set_field<J, false>;
    map["SetStatic" + type + "Field"] = &set_field<J, true>;
}

}  // namespace

void jni_bind_fields(JniHandlerMap& map) {
    bind_type<jobject>(map);
    jni_for_each_primitive([&]<typename J>() { bind_type<J>(map); });
}
