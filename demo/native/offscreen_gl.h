/* An OpenGL ES 1.x context of the host process without a display or a window: Mesa's
 * surfaceless EGL platform, a context without a config, and a framebuffer object with
 * an RGBA8 colour and a 16-bit depth renderbuffer. Used by the demo's Java side and by
 * the tests and benchmarks, which own the context as a game's Java side does; the
 * runtime itself never makes one. */
#ifndef RAVIX_OFFSCREEN_GL_H
#define RAVIX_OFFSCREEN_GL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the context current on the calling thread with its framebuffer bound and the
 * viewport set to the whole of it. The first call creates context and framebuffer of
 * width x height; later calls make the same context current again (the size is the
 * first one). Returns 0, or -1 after a line on standard error. */
int offscreen_gl_make_current(int width, int height);
/* Leaves the calling thread with no current context. */
void offscreen_gl_release(void);
/* Reads the framebuffer as 0xAARRGGBB words, top row first (width * height words). */
void offscreen_gl_read_argb(int width, int height, unsigned* out);

#ifdef __cplusplus
}
#endif

#endif
