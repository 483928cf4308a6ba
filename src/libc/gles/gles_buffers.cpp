// Buffer mapping for the guest. A host mapping lies above 4 GB, so a mapped buffer is a
// guest heap block per buffer name (its shadow), handed out by glMapBufferOES and uploaded
// with glBufferSubData at glUnmapBufferOES. The shadow is not filled from the buffer: the
// mapping is for writing. The mapped state belongs to the buffer, not to the target, so
// a game may map two buffers in turn on one target; unmap and the pointer query find the
// buffer through the target's current binding.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "libc/gles/gles_handlers.h"

namespace {

struct BufferShadow {
    GuestAddr address = 0;       // 0 until first allocated
    std::uint32_t capacity = 0;  // bytes allocated
    std::uint32_t size = 0;      // bytes of the last mapping
    bool mapped = false;         // between a successful map and its unmap
};

// The shadows by GL buffer name, under the GL mutex. Entries and their blocks are never
// removed (a block is only replaced by a larger one), not even when the guest deletes
// the buffer.
struct ShadowMap {
    std::mutex mutex;
    std::unordered_map<GLuint, BufferShadow> shadows;
};

ShadowMap& shadow_map() {
    static ShadowMap m;
    return m;
}

// The buffer bound to target, as the host reports it (0 for none).
GLuint bound_buffer(GLenum target) {
    GLint name = 0;
    glGetIntegerv(target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING : GL_ARRAY_BUFFER_BINDING,
                  &name);
    return static_cast<GLuint>(name);
}

// The shadow of buffer when it is mapped, else null; call with the mutex held.
BufferShadow* mapped_shadow(ShadowMap& m, GLuint buffer) {
    const auto it = m.shadows.find(buffer);
    return it != m.shadows.end() && it->second.mapped ? &it->second : nullptr;
}

}  // namespace

// glMapBufferOES(target, access): r0 = the shadow's address, 0 when no buffer with a
// positive size is bound or the guest heap has no room (then nothing is mapped and a
// later mapping tries again). access is not looked at.
void gles_map_buffer(Cpu& cpu) {
    const GLenum target = arg_word(cpu, 0);
    const GLuint buffer = bound_buffer(target);
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    if (size < 1) {
        set_result(cpu, 0);
        return;
    }
    const auto bytes = static_cast<std::uint32_t>(size);
    ShadowMap& m = shadow_map();
    std::lock_guard<std::mutex> lock(m.mutex);
    BufferShadow& s = m.shadows[buffer];
    if (s.capacity < bytes) {
        if (s.address != 0)
            guest_free(s.address);
        s.address = guest_malloc(bytes);
        s.capacity = s.address != 0 ? bytes : 0;
    }
    s.size = bytes;
    s.mapped = s.address != 0;
    set_result(cpu, s.address);
}

// glUnmapBufferOES(target): uploads the shadow of the buffer bound to target into it;
// r0 = GL_TRUE, or GL_FALSE (no upload) when that buffer is not mapped.
void gles_unmap_buffer(Cpu& cpu) {
    const GLenum target = arg_word(cpu, 0);
    const GLuint buffer = bound_buffer(target);
    ShadowMap& m = shadow_map();
    std::lock_guard<std::mutex> lock(m.mutex);
    BufferShadow* s = mapped_shadow(m, buffer);
    if (!s) {
        set_result(cpu, GL_FALSE);
        return;
    }
    glBufferSubData(target, 0, s->size, guest_ptr(s->address));
    s->mapped = false;
    set_result(cpu, GL_TRUE);
}

// glGetBufferPointervOES(target, pname, params): the word at params receives the shadow
// address of the buffer bound to target when it is mapped, else 0. pname is not looked at.
void gles_get_buffer_pointer(Cpu& cpu) {
    const GLenum target = arg_word(cpu, 0);
    const GuestAddr params = arg_word(cpu, 2);
    const GLuint buffer = bound_buffer(target);
    GuestAddr address = 0;
    {
        ShadowMap& m = shadow_map();
        std::lock_guard<std::mutex> lock(m.mutex);
        if (const BufferShadow* s = mapped_shadow(m, buffer))
            address = s->address;
    }
    std::memcpy(guest_ptr(params), &address, sizeof address);
}
