// The framebuffer-object, blend-separate and discard calls of OpenGL ES 1.x are
// extensions: glvnd's libGLESv1_CM exports none of them, so they are looked up once
// through eglGetProcAddress, which hands out glvnd's dispatch stubs for any GL name
// without a display or a current context.
#include <EGL/egl.h>

#include <mutex>

#include "core/log.h"
#include "libc/gles/gles_handlers.h"

GlesEntryPoints gles_entry_points{};

namespace {

template <typename F>
void resolve(F& slot, const char* name) {
    slot = reinterpret_cast<F>(eglGetProcAddress(name));
    if (!slot)
        log_info("GLES: host has no %s", name);
}

}  // namespace

void gles_resolve_entry_points() {
    static std::once_flag once;
    std::call_once(once, [] {
        GlesEntryPoints& e = gles_entry_points;
        resolve(e.bind_framebuffer, "glBindFramebufferOES");
        resolve(e.check_framebuffer_status, "glCheckFramebufferStatusOES");
        resolve(e.delete_framebuffers, "glDeleteFramebuffersOES");
        resolve(e.framebuffer_texture_2d, "glFramebufferTexture2DOES");
        resolve(e.gen_framebuffers, "glGenFramebuffersOES");
        resolve(e.delete_renderbuffers, "glDeleteRenderbuffersOES");
        resolve(e.bind_renderbuffer, "glBindRenderbufferOES");
        resolve(e.renderbuffer_storage, "glRenderbufferStorageOES");
        resolve(e.framebuffer_renderbuffer, "glFramebufferRenderbufferOES");
        resolve(e.gen_renderbuffers, "glGenRenderbuffersOES");
        resolve(e.discard_framebuffer, "glDiscardFramebufferEXT");
        resolve(e.blend_func_separate, "glBlendFuncSeparateOES");
    });
}
