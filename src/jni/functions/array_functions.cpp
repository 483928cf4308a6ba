// The 40 primitive-array handlers: New<T>Array, Get/Release<T>ArrayElements and
// Get/Set<T>ArrayRegion for the eight primitive types. Elements are never shared with
// Java: the guest gets a copy in the guest heap, and the region functions hand the
// guest's buffer to the host directly. Exceptions stay pending for the guest.
#include <cstdint>
#include <string>

#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"

namespace {

template <typename J>
struct ArrayOps;

#define RAVIX_ARRAY_OPS(Type, jtype)                                                                        \
    template <>                                                                                             \
    struct ArrayOps<jtype> {                                                                                \
        using Array = jtype##Array;                                                                         \
        static constexpr const char* name = #Type;                                                          \
        static Array make(JNIEnv* e, jsize n) { return e->New##Type##Array(n); }                            \
        static void get(JNIEnv* e, jobject a, jsize start, jsize n, jtype* to) {                            \
            e->Get##Type##ArrayRegion(static_cast<Array>(a), start, n, to);                                  \
        }                                                                                                   \
        static void set(JNIEnv* e, jobject a, jsize start, jsize n, const jtype* from) {                    \
            e->Set##Type##ArrayRegion(static_cast<Array>(a), start, n, from);                                \
        }                                                                                                   \
    };

RAVIX_ARRAY_OPS(Boolean, jboolean)
RAVIX_ARRAY_OPS(Byte, jbyte)
RAVIX_ARRAY_OPS(Char, jchar)
RAVIX_ARRAY_OPS(Short, jshort)
RAVIX_ARRAY_OPS(Int, jint)
RAVIX_ARRAY_OPS(Long, jlong)
RAVIX_ARRAY_OPS(Float, jfloat)
RAVIX_ARRAY_OPS(Double, jdouble)
#undef RAVIX_ARRAY_OPS

// The JNI names of one type's handlers, for the messages of refused calls.
template <typename J>
struct Names {
    static inline const std::string get_elements = std::string("Get") + ArrayOps<J>::name + "ArrayElements";
    static inline const std::string release_elements = std::string("Release") + ArrayOps<J>::name + "ArrayElements";
    static inline const std::string get_region = std::string("Get") + ArrayOps<J>::name + "ArrayRegion";
    static inline const std::string set_region = std::string("Set") + ArrayOps<J>::name + "ArrayRegion";
};

// r1 length (signed); r0 = a local handle of the new array.
template <typename J>
void new_array(Cpu& cpu) {
    JNIEnv* env = jni_host_env();
    jni_set_object_result(cpu, ArrayOps<J>::make(env, arg_int(cpu, 1)));
}

// r1 array, r2 isCopy; r0 = the guest copy (length x size + 8 bytes), 0 for a null array
// or when the guest heap has no block for it.
template <typename J>
void get_elements(Cpu& cpu) {
    JNIEnv* env = jni_host_env();
    jobject array = jni_require_ref(env, arg_word(cpu, 1), Names<J>::get_elements.c_str(), "array");
    if (!array) {
        set_result(cpu, 0);
        return;
    }
    const jsize length = env->GetArrayLength(static_cast<jarray>(array));
    const std::uint64_t bytes = static_cast<std::uint64_t>(static_cast<std::uint32_t>(length)) * sizeof(J) + 8;
    const GuestAddr copy = jni_guest_block(env, bytes, Names<J>::get_elements.c_str());
    if (copy == 0) {
        set_result(cpu, 0);
        return;
    }
    ArrayOps<J>::get(env, array, 0, length, guest_ptr<J>(copy));
    jni_set_is_copy(arg_word(cpu, 2));
    set_result(cpu, copy);
}

// r1 array, r2 the guest copy, r3 mode: 0 copy back and free, 1 copy back and keep,
// 2 free only; other modes act as 0. A null copy is left alone.
template <typename J>
void release_elements(Cpu& cpu) {
    JNIEnv* env = jni_host_env();
    const JniHandle h = arg_word(cpu, 1);
    const GuestAddr copy = arg_word(cpu, 2);
    const std::uint32_t mode = arg_word(cpu, 3);
    if (copy == 0)
        return;
    if (mode != JNI_ABORT) {
        jobject array = jni_require_ref(env, h, Names<J>::release_elements.c_str(), "array");
        if (array) {
            const jsize length = env->GetArrayLength(static_cast<jarray>(array));
            ArrayOps<J>::set(env, array, 0, length, guest_ptr<J>(copy));
        }
        if (mode == JNI_COMMIT)
            return;
    }
    guest_free(copy);
}

// r1 array, r2 start, r3 length, the word at SP the guest buffer.
template <typename J, bool is_set>
void region(Cpu& cpu) {
    jobject array = jni_lookup_handle(arg_word(cpu, 1));
    JNIEnv* env = jni_host_env();
    if (!array) {
        jni_throw_null(env, (is_set ? Names<J>::set_region : Names<J>::get_region).c_str(), "array");
        return;
    }
    J* buffer = guest_ptr<J>(arg_word(cpu, 4));
    if constexpr (is_set)
        ArrayOps<J>::set(env, array, arg_int(cpu, 2), arg_int(cpu, 3), buffer);
    else
        ArrayOps<J>::get(env, array, arg_int(cpu, 2), arg_int(cpu, 3), buffer);
}

template <typename J>
void bind_type(JniHandlerMap& map) {
    const std::string type = ArrayOps<J>::name;
    map["New" + type + "Array"] = &new_array<J>;
    map["Get" + type + "ArrayElements"] = &get_elements<J>;
    map["Release" + type + "ArrayElements"] = &release_elements<J>;
    map["Get" + type + "ArrayRegion"] = &region<J, false>;
    map["Set" + type + "ArrayRegion"] = &region<J, true>;
}

}  // namespace

void jni_bind_arrays(JniHandlerMap& map) {
    jni_for_each_primitive([&]<typename J>() { bind_type<J>(map); });
}
