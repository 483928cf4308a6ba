// Direct buffers: NewDirectByteBuffer over guest memory, GetDirectBufferCapacity and
// GetDirectBufferAddress, which gives a buffer whose memory lies above 4 GB a shadow
// copy in the guest heap.
#include <cstdint>

#include "core/hle/hle_forward.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/shadows.h"

namespace {

// r1 the guest memory, r2 the capacity's low word; the high word in r3 is not read.
constexpr auto new_direct_byte_buffer = +[](JniEnvWord, void* address, std::uint32_t capacity) -> JniHandle {
    return jni_new_local(jni_host_env()->NewDirectByteBuffer(address, capacity));
};

constexpr auto get_direct_buffer_capacity = +[](JniEnvWord, JniHandle buffer) -> long long {
    JNIEnv* env = jni_host_env();
    return env->GetDirectBufferCapacity(jni_lookup_handle(buffer));
};

// The buffer's own address when all of it lies below 4 GB, else its shadow's (0 with an
// OutOfMemoryError pending when the guest heap has no block for one). A null buffer is
// answered with 0 without asking the host, which would dereference it.
constexpr auto get_direct_buffer_address = +[](JniEnvWord, JniHandle buffer) -> GuestAddr {
    JNIEnv* env = jni_host_env();
    jobject buf = jni_lookup_handle(buffer);
    if (!buf)
        return 0;
    void* a = env->GetDirectBufferAddress(buf);
    const auto n = static_cast<std::uint32_t>(env->GetDirectBufferCapacity(buf));
    const auto host = reinterpret_cast<std::uintptr_t>(a);
    if (!a || static_cast<std::uint64_t>(host) + n <= 0xFFFFFFFFu)
        return static_cast<GuestAddr>(host);
    const GuestAddr shadow = jni_shadow_direct_buffer(a, n);
    if (shadow == 0)
        jni_throw_no_block(env, n, "GetDirectBufferAddress");
    return shadow;
};

}  // namespace

void jni_bind_buffers(JniHandlerMap& map) {
    map["NewDirectByteBuffer"] = forward<new_direct_byte_buffer>;
    map["GetDirectBufferCapacity"] = forward<get_direct_buffer_capacity>;
    map["GetDirectBufferAddress"] = forward<get_direct_buffer_address>;
}
