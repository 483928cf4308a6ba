#include "offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <stdio.h>
#include <stdlib.h>

static EGLDisplay display = EGL_NO_DISPLAY;
static EGLContext context = EGL_NO_CONTEXT;
static GLuint framebuffer;

static int fail(const char* what) {
    fprintf(stderr, "offscreen_gl: %s failed (EGL error 0x%x)\n", what, eglGetError());
    return -1;
}

/* The framebuffer object calls are extensions in OpenGL ES 1.x: libGLESv1_CM does not
 * export them. */
static int make_framebuffer(int width, int height) {
    PFNGLGENFRAMEBUFFERSOESPROC gen_framebuffers = (PFNGLGENFRAMEBUFFERSOESPROC)eglGetProcAddress("glGenFramebuffersOES");
    PFNGLBINDFRAMEBUFFEROESPROC bind_framebuffer = (PFNGLBINDFRAMEBUFFEROESPROC)eglGetProcAddress("glBindFramebufferOES");
    PFNGLGENRENDERBUFFERSOESPROC gen_renderbuffers = (PFNGLGENRENDERBUFFERSOESPROC)eglGetProcAddress("glGenRenderbuffersOES");
    PFNGLBINDRENDERBUFFEROESPROC bind_renderbuffer = (PFNGLBINDRENDERBUFFEROESPROC)eglGetProcAddress("glBindRenderbufferOES");
    PFNGLRENDERBUFFERSTORAGEOESPROC storage = (PFNGLRENDERBUFFERSTORAGEOESPROC)eglGetProcAddress("glRenderbufferStorageOES");
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC attach =
        (PFNGLFRAMEBUFFERRENDERBUFFEROESPROC)eglGetProcAddress("glFramebufferRenderbufferOES");
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC status =
        (PFNGLCHECKFRAMEBUFFERSTATUSOESPROC)eglGetProcAddress("glCheckFramebufferStatusOES");
    if (!gen_framebuffers || !bind_framebuffer || !gen_renderbuffers || !bind_renderbuffer || !storage || !attach ||
        !status)
        return fail("framebuffer entry points");
    GLuint buffers[2];
    gen_framebuffers(1, &framebuffer);
    bind_framebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    gen_renderbuffers(2, buffers);
    bind_renderbuffer(GL_RENDERBUFFER_OES, buffers[0]);
    storage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, buffers[0]);
    bind_renderbuffer(GL_RENDERBUFFER_OES, buffers[1]);
    storage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, width, height);
    attach(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, buffers[1]);
    if (status(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
        return fail("framebuffer completeness");
    glViewport(0, 0, width, height);
    return 0;
}

int offscreen_gl_make_current(int width, int height) {
    if (context != EGL_NO_CONTEXT)
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) ? 0 : fail("eglMakeCurrent");
    PFNEGLGETPLATFORMDISPLAYEXTPROC platform_display =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    if (!platform_display)
        return fail("eglGetPlatformDisplayEXT");
    display = platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL))
        return fail("surfaceless display");
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return fail("eglBindAPI");
    /* Surfaceless Mesa has no OpenGL ES 1 config with a surface: no config, no surface,
     * and the framebuffer object instead. */
    static const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext made = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (made == EGL_NO_CONTEXT)
        return fail("eglCreateContext");
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, made))
        return fail("eglMakeCurrent");
    context = made;
    return make_framebuffer(width, height);
}

void offscreen_gl_release(void) {
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void offscreen_gl_read_argb(int width, int height, unsigned* out) {
    unsigned char* rgba = malloc((size_t)width * height * 4);
    if (!rgba)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba + (size_t)(height - 1 - y) * width * 4;   /* GL rows go bottom up */
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            out[(size_t)y * width + x] = (unsigned)p[3] << 24 | (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
        }
    }
    free(rgba);
}
