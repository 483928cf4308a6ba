// The 90 method-call handlers: Call<T>Method, CallNonvirtual<T>Method and
// CallStatic<T>Method, each with the plain, V and A forms. Every form ends in the host's
// A function; exceptions are described and cleared before the handler returns.
#include <cstdint>
#include <string>

#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "jni/functions/convert_args.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/ids.h"

namespace {

enum class Family { virtual_call, nonvirtual, static_call };

// Host A functions and the guest result registers of one result type.
template <char T>
struct HostCalls;

#define RAVIX_HOST_CALLS(letter, Type, jtype)                                                         \
    template <>                                                                                       \
    struct HostCalls<letter> {                                                                        \
        using Result = jtype;                                                                         \
        static jtype call(JNIEnv* env, jobject obj, jclass, jmethodID m, const jvalue* a) {           \
            return env->Call##Type##MethodA(obj, m, a);                                               \
        }                                                                                             \
        static jtype nonvirtual(JNIEnv* env, jobject obj, jclass cls, jmethodID m, const jvalue* a) { \
            return env->CallNonvirtual##Type##MethodA(obj, cls, m, a);                                \
        }                                                                                             \
        static jtype call_static(JNIEnv* env, jobject, jclass cls, jmethodID m, const jvalue* a) {    \
            return env->CallStatic##Type##MethodA(cls, m, a);                                         \
        }                                                                                             \
    };

RAVIX_HOST_CALLS('L', Object, jobject)
RAVIX_HOST_CALLS('Z', Boolean, jboolean)
RAVIX_HOST_CALLS('B', Byte, jbyte)
RAVIX_HOST_CALLS('C', Char, jchar)
RAVIX_HOST_CALLS('S', Short, jshort)
RAVIX_HOST_CALLS('I', Int, jint)
RAVIX_HOST_CALLS('J', Long, jlong)
RAVIX_HOST_CALLS('F', Float, jfloat)
RAVIX_HOST_CALLS('D', Double, jdouble)
#undef RAVIX_HOST_CALLS

template <>
struct HostCalls<'V'> {
    using Result = void;
    static void call(JNIEnv* env, jobject obj, jclass, jmethodID m, const jvalue* a) {
        env->CallVoidMethodA(obj, m, a);
    }
    static void nonvirtual(JNIEnv* env, jobject obj, jclass cls, jmethodID m, const jvalue* a) {
        env->CallNonvirtualVoidMethodA(obj, cls, m, a);
    }
    static void call_static(JNIEnv* env, jobject, jclass cls, jmethodID m, const jvalue* a) {
        env->CallStaticVoidMethodA(cls, m, a);
    }
};

void put_result(Cpu& cpu, jobject v) { set_result(cpu, jni_make_handle(v, false, true)); }
void put_result(Cpu& cpu, jboolean v) { set_result(cpu, v & 0xffu); }
void put_result(Cpu& cpu, jbyte v) { set_result(cpu, static_cast<std::uint32_t>(static_cast<std::int32_t>(v))); }
void put_result(Cpu& cpu, jchar v) { set_result(cpu, v); }
void put_result(Cpu& cpu, jshort v) { set_result(cpu, static_cast<std::uint32_t>(static_cast<std::int32_t>(v))); }
void put_result(Cpu& cpu, jint v) { set_result(cpu, static_cast<std::uint32_t>(v)); }
void put_result(Cpu& cpu, jlong v) { set_result64(cpu, static_cast<std::uint64_t>(v)); }
void put_result(Cpu& cpu, jfloat v) { set_result_float(cpu, v); }
void put_result(Cpu& cpu, jdouble v) { set_result_double(cpu, v); }

void clear_exception(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

template <Family F, char T, JniArgMode M>
void call_handler(Cpu& cpu) {
    using Host = HostCalls<T>;
    HostFpScope fp;
    JNIEnv* env = jni_host_env();
    // r1 object or class, then (nonvirtual) r2 class; the method id follows them.
    constexpr int id_slot = F == Family::nonvirtual ? 3 : 2;
    const JniMethodEntry& entry = jni_method_entry(arg_word(cpu, id_slot));
    if (!entry.method) {
        set_result64(cpu, 0);
        return;
    }
    JniArgs args = jni_convert_args(cpu, entry, M, id_slot + 1);
    jobject obj = nullptr;
    jclass cls = nullptr;
    if constexpr (F == Family::virtual_call) {
        obj = jni_lookup_handle(arg_word(cpu, 1));
    } else if constexpr (F == Family::nonvirtual) {
        obj = jni_lookup_handle(arg_word(cpu, 1));
        cls = static_cast<jclass>(jni_lookup_handle(arg_word(cpu, 2)));
    } else {
        cls = static_cast<jclass>(jni_lookup_handle(arg_word(cpu, 1)));
    }
    constexpr auto host = F == Family::virtual_call ? &Host::call
                          : F == Family::nonvirtual ? &Host::nonvirtual
                                                    : &Host::call_static;
    if constexpr (T == 'V') {
        host(env, obj, cls, entry.method, args.data());
        clear_exception(env);
    } else {
        const typename Host::Result result = host(env, obj, cls, entry.method, args.data());
        clear_exception(env);
        put_result(cpu, result);
    }
}

template <Family F, char T>
void bind_forms(JniHandlerMap& map, const std::string& prefix, const char* type_name) {
    const std::string base = prefix + type_name + "Method";
    map[base] = &call_handler<F, T, JniArgMode::variadic>;
    map[base + "V"] = &call_handler<F, T, JniArgMode::va_list>;
    map[base + "A"] = &call_handler<F, T, JniArgMode::array>;
}

template <char T>
void bind_type(JniHandlerMap& map, const char* type_name) {
    bind_forms<Family::virtual_call, T>(map, "Call", type_name);
    bind_forms<Family::nonvirtual, T>(map, "CallNonvirtual", type_name);
    bind_forms<Family::static_call, T>(map, "CallStatic", type_name);
}

}  // namespace

void jni_bind_calls(JniHandlerMap& map) {
    bind_type<'L'>(map, "Object");
    bind_type<'Z'>(map, "Boolean");
    bind_type<'B'>(map, "Byte");
    bind_type<'C'>(map, "Char");
    bind_type<'S'>(map, "Short");
    bind_type<'I'>(map, "Int");
    bind_type<'J'>(map, "Long");
    bind_type<'F'>(map, "Float");
    bind_type<'D'>(map, "Double");
    bind_type<'V'>(map, "Void");
}
