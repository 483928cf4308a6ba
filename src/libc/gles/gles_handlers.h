// The OpenGL ES 1.x bridge's handlers that do more than forward, and the host entry
// points that the host's libGLESv1_CM does not export.
#pragma once
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "core/types.h"

// glMapBufferOES, glUnmapBufferOES, glGetBufferPointervOES: mapping through a guest
// shadow block per buffer name (gles_buffers.cpp).
void gles_map_buffer(Cpu& cpu);
void gles_unmap_buffer(Cpu& cpu);
void gles_get_buffer_pointer(Cpu& cpu);
// glGetString (guest copies of the host's strings) and glGetPointerv (gles_queries.cpp).
void gles_get_string(Cpu& cpu);
void gles_get_pointer(Cpu& cpu);

// Host entry points resolved through eglGetProcAddress (gles_entry_points.cpp). Null
// until gles_resolve_entry_points has run, and null for a name the host lacks.
struct GlesEntryPoints {
    PFNGLBINDFRAMEBUFFEROESPROC bind_framebuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC check_framebuffer_status;
    PFNGLDELETEFRAMEBUFFERSOESPROC delete_framebuffers;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebuffer_texture_2d;
    PFNGLGENFRAMEBUFFERSOESPROC gen_framebuffers;
    PFNGLDELETERENDERBUFFERSOESPROC delete_renderbuffers;
    PFNGLBINDRENDERBUFFEROESPROC bind_renderbuffer;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbuffer_storage;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebuffer_renderbuffer;
    PFNGLGENRENDERBUFFERSOESPROC gen_renderbuffers;
    PFNGLDISCARDFRAMEBUFFEREXTPROC discard_framebuffer;
    PFNGLBLENDFUNCSEPARATEOESPROC blend_func_separate;
};
extern GlesEntryPoints gles_entry_points;
// Fills gles_entry_points once (later calls do nothing); logs each name the host lacks.
void gles_resolve_entry_points();
