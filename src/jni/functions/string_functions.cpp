// The string functions: NewStringUTF, NewString, the two length queries, the guest-heap
// copies of GetStringUTFChars and GetStringChars with their releases, and the two region
// functions. A null string is refused with a NullPointerException before the host sees it.
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/hle_forward.h"
#include "core/memory/memory.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"

namespace {

jstring require_string(JNIEnv* env, JniHandle h, const char* function) {
    return static_cast<jstring>(jni_require_ref(env, h, function, "string"));
}

constexpr auto new_string_utf = +[](JniEnvWord, const char* text) -> JniHandle {
    return text ? jni_new_local(jni_host_env()->NewStringUTF(text)) : 0;
};

constexpr auto new_string = +[](JniEnvWord, const jchar* chars, jsize length) -> JniHandle {
    return jni_new_local(jni_host_env()->NewString(chars, length));
};

constexpr auto get_string_length = +[](JniEnvWord, JniHandle string) -> jsize {
    JNIEnv* env = jni_host_env();
    jstring s = require_string(env, string, "GetStringLength");
    return s ? env->GetStringLength(s) : 0;
};

constexpr auto get_string_utf_length = +[](JniEnvWord, JniHandle string) -> jsize {
    JNIEnv* env = jni_host_env();
    jstring s = require_string(env, string, "GetStringUTFLength");
    return s ? env->GetStringUTFLength(s) : 0;
};

// A NUL-terminated guest-heap copy of the modified UTF-8 text; the host's own buffer is
// released at once.
constexpr auto get_string_utf_chars = +[](JniEnvWord, JniHandle string, GuestAddr is_copy) -> GuestAddr {
    JNIEnv* env = jni_host_env();
    jstring s = require_string(env, string, "GetStringUTFChars");
    if (!s)
        return 0;
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars)
        return 0;  // the host's OutOfMemoryError is pending
    const std::uint64_t bytes = std::strlen(chars) + std::uint64_t{1};
    const GuestAddr copy = jni_guest_block(env, bytes, "GetStringUTFChars");
    if (copy)
        std::memcpy(guest_ptr(copy), chars, bytes);
    env->ReleaseStringUTFChars(s, chars);
    if (copy)
        jni_set_is_copy(is_copy);
    return copy;
};

// The UTF-16 code units in a guest-heap block, with a 16-bit terminator behind them.
constexpr auto get_string_chars = +[](JniEnvWord, JniHandle string, GuestAddr is_copy) -> GuestAddr {
    JNIEnv* env = jni_host_env();
    jstring s = require_string(env, string, "GetStringChars");
    if (!s)
        return 0;
    const jsize n = env->GetStringLength(s);
    const std::uint64_t bytes = 2 * static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) + 2;
    const GuestAddr copy = jni_guest_block(env, bytes, "GetStringChars");
    if (!copy)
        return 0;
    env->GetStringRegion(s, 0, n, guest_ptr<jchar>(copy));
    guest_ptr<jchar>(copy)[n] = 0;
    jni_set_is_copy(is_copy);
    return copy;
};

// r1, the string, is not read.
constexpr auto release_chars = +[](JniEnvWord, JniHandle, GuestAddr copy) { guest_free(copy); };
constexpr auto release_utf_chars = +[](JniEnvWord, JniHandle, GuestAddr copy) { guest_free(copy); };

constexpr auto get_string_region = +[](JniEnvWord, JniHandle string, jsize start, jsize length, jchar* buffer) {
    JNIEnv* env = jni_host_env();
    if (jstring s = require_string(env, string, "GetStringRegion"))
        env->GetStringRegion(s, start, length, buffer);
};

constexpr auto get_string_utf_region = +[](JniEnvWord, JniHandle string, jsize start, jsize length, char* buffer) {
    JNIEnv* env = jni_host_env();
    if (jstring s = require_string(env, string, "GetStringUTFRegion"))
        env->GetStringUTFRegion(s, start, length, buffer);
};

}  // namespace

void jni_bind_strings(JniHandlerMap& map) {
    map["NewStringUTF"] = forward<new_string_utf>;
    map["NewString"] = forward<new_string>;
    map["GetStringLength"] = forward<get_string_length>;
    map["GetStringUTFLength"] = forward<get_string_utf_length>;
    map["GetStringUTFChars"] = forward<get_string_utf_chars>;
    map["ReleaseStringUTFChars"] = forward<release_utf_chars>;
    map["GetStringChars"] = forward<get_string_chars>;
    map["ReleaseStringChars"] = forward<release_chars>;
    map["GetStringRegion"] = forward<get_string_region>;
    map["GetStringUTFRegion"] = forward<get_string_utf_region>;
}
