// GetPrimitiveArrayCritical and ReleasePrimitiveArrayCritical. The host's critical region
// never outlives the handler: the guest works on a copy in the guest heap, entered in a
// map under its address together with a global reference that keeps the array alive
// until the copy is released.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"

namespace {

struct CriticalArrayEntry {
    GuestAddr copy;
    jarray array;  // a host global reference, deleted with the entry
    std::uint32_t bytes;
};

struct CriticalArrays {
    std::mutex mutex;
    std::unordered_map<GuestAddr, CriticalArrayEntry> entries;
};

CriticalArrays& critical_arrays() {
    static CriticalArrays c;
    return c;
}

// Element size by the second character of the array class's name ('[I' and the like).
std::uint32_t element_size(char c) {
    switch (c) {
        case 'I': case 'F': return 4;
        case 'J': case 'D': return 8;
        case 'C': case 'S': return 2;
        default: return 1;
    }
}

// Class.getName; java/lang/Class is never unloaded, so its method id holds for good.
jmethodID class_get_name(JNIEnv* env) {
    static const jmethodID id = [env] {
        jclass class_class = env->FindClass("java/lang/Class");
        jmethodID m = env->GetMethodID(class_class, "getName", "()Ljava/lang/String;");
        env->DeleteLocalRef(class_class);
        return m;
    }();
    return id;
}

// Asks the array's class for its name: Java code, run before the critical region.
std::uint32_t array_element_size(JNIEnv* env, jarray array) {
    jclass cls = env->GetObjectClass(array);
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, class_get_name(env)));
    if (env->ExceptionCheck())
        env->ExceptionClear();
    std::uint32_t size = 1;
    if (name) {
        const char* text = env->GetStringUTFChars(name, nullptr);
        if (text && text[0])
            size = element_size(text[1]);
        if (text)
            env->ReleaseStringUTFChars(name, text);
        env->DeleteLocalRef(name);
    }
    env->DeleteLocalRef(cls);
    return size;
}

// r1 array, r2 isCopy; r0 = the guest copy (elements + 8 bytes), 0 for a null array or
// when the guest heap has no block for it.
void get_primitive_array_critical(Cpu& cpu) {
    HostFpScope fp;
    JNIEnv* env = jni_host_env();
    auto array = static_cast<jarray>(jni_require_ref(env, arg_word(cpu, 1), "GetPrimitiveArrayCritical", "array"));
    if (!array) {
        set_result(cpu, 0);
        return;
    }
    const jsize n = env->GetArrayLength(array);
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * array_element_size(env, array);
    const GuestAddr copy = jni_guest_block(env, bytes + 8, "GetPrimitiveArrayCritical");
    if (copy == 0) {
        set_result(cpu, 0);
        return;
    }
    void* p = env->GetPrimitiveArrayCritical(array, nullptr);
    if (!p) {  // the host's exception is pending
        guest_free(copy);
        set_result(cpu, 0);
        return;
    }
    std::memcpy(guest_ptr(copy), p, bytes);
    env->ReleasePrimitiveArrayCritical(array, p, JNI_ABORT);
    auto held = static_cast<jarray>(env->NewGlobalRef(array));
    jarray replaced = nullptr;
    {
        CriticalArrays& c = critical_arrays();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto [it, fresh] = c.entries.try_emplace(copy, CriticalArrayEntry{copy, held, static_cast<std::uint32_t>(bytes)});
        if (!fresh) {
            replaced = it->second.array;
            it->second = CriticalArrayEntry{copy, held, static_cast<std::uint32_t>(bytes)};
        }
    }
    if (replaced)
        env->DeleteGlobalRef(replaced);
    jni_set_is_copy(arg_word(cpu, 2));
    set_result(cpu, copy);
}

// r1 array (not read), r2 the guest copy, r3 mode: 0 copy back and free, 1 copy back and
// keep, 2 free only; other modes act as 0. An unknown copy changes nothing.
void release_primitive_array_critical(Cpu& cpu) {
    JNIEnv* env = jni_host_env();
    const GuestAddr copy = arg_word(cpu, 2);
    const std::uint32_t mode = arg_word(cpu, 3);
    CriticalArrays& c = critical_arrays();
    CriticalArrayEntry entry;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto it = c.entries.find(copy);
        if (it == c.entries.end())
            return;
        entry = it->second;
    }
    if (mode != JNI_ABORT) {
        if (void* p = env->GetPrimitiveArrayCritical(entry.array, nullptr)) {
            std::memcpy(p, guest_ptr(copy), entry.bytes);
            env->ReleasePrimitiveArrayCritical(entry.array, p, 0);
        }
        if (mode == JNI_COMMIT)
            return;
    }
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto it = c.entries.find(copy);
        if (it != c.entries.end() && it->second.array == entry.array) {
            c.entries.erase(it);
            removed = true;
        }
    }
    if (removed) {
        env->DeleteGlobalRef(entry.array);
        guest_free(copy);
    }
}

}  // namespace

void jni_bind_critical(JniHandlerMap& map) {
    map["GetPrimitiveArrayCritical"] = &get_primitive_array_critical;
    map["ReleasePrimitiveArrayCritical"] = &release_primitive_array_critical;
}
