/* Guest natives of ravixtest.GlesCases: drawing through the bridge into the context
 * that the Java side made current (a 32x32 framebuffer), read back with glReadPixels
 * into guest memory. Pixels are RGBA bytes in one word (R in the low byte). */
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <jni.h>

#include "draw.h"

#define SIZE 32

static jint pixel_at(jint x, jint y) {
    unsigned rgba = 0;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    return (jint)rgba;
}

/* Pixel coordinates, black background, nothing enabled. */
static void begin_frame(void) {
    glViewport(0, 0, SIZE, SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, SIZE, 0, SIZE, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

JNIEXPORT jint Java_ravixtest_GlesCases_clearPixel(JNIEnv* env, jclass cls, jfloat r, jfloat g, jfloat b, jfloat a) {
    (void)env, (void)cls;
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    return pixel_at(SIZE / 2, SIZE / 2);
}

/* An orange triangle from client arrays over the lower left half (below x + y = 32). */
JNIEXPORT jint Java_ravixtest_GlesCases_trianglePixel(JNIEnv* env, jclass cls, jint x, jint y) {
    (void)env, (void)cls;
    static const GLfloat corners[] = {0, 0, SIZE, 0, 0, SIZE};
    static const GLubyte colours[] = {255, 128, 0, 255, 255, 128, 0, 255, 255, 128, 0, 255};
    begin_frame();
    draw_coloured(GL_TRIANGLES, corners, colours, 3);
    return pixel_at(x, y);
}

struct Vertex {
    GLfloat x, y;
    GLubyte rgba[4];
};

/* Writes a quad (x0..x1 over the full height) of one colour through the mapping of the
 * buffer bound to GL_ARRAY_BUFFER; 0 when the mapping failed. */
static int fill_quad(float x0, float x1, unsigned rgba) {
    struct Vertex* v = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    if (!v)
        return 0;
    const float xs[] = {x0, x1, x0, x1}, ys[] = {0, 0, SIZE, SIZE};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i], v[i].y = ys[i];
        for (int c = 0; c < 4; ++c)
            v[i].rgba[c] = (GLubyte)(rgba >> (8 * c));
    }
    return 1;
}

static void draw_quad(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexPointer(2, GL_FLOAT, sizeof(struct Vertex), (const void*)0);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(struct Vertex), (const void*)8);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

/* Two vertex buffers filled through mappings in turn on GL_ARRAY_BUFFER: map A (red,
 * left half), bind B, map B (blue, right half), unmap, bind A, unmap; both drawn.
 * -1 when a mapping or unmapping failed. */
JNIEXPORT jint Java_ravixtest_GlesCases_twoBufferPixel(JNIEnv* env, jclass cls, jint x, jint y) {
    (void)env, (void)cls;
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    for (int i = 0; i < 2; ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(struct Vertex), 0, GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    int ok = fill_quad(0, SIZE / 2, 0xFF0000FFu);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    ok &= fill_quad(SIZE / 2, SIZE, 0xFFFF0000u);
    ok &= glUnmapBufferOES(GL_ARRAY_BUFFER) == GL_TRUE;
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    ok &= glUnmapBufferOES(GL_ARRAY_BUFFER) == GL_TRUE;
    ok &= glUnmapBufferOES(GL_ARRAY_BUFFER) == GL_FALSE;
    begin_frame();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    draw_quad(buffers[0]);
    draw_quad(buffers[1]);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    return ok ? pixel_at(x, y) : -1;
}

/* A 2x2 texture (texel i = texels[i]) over the whole framebuffer; the pixel at the
 * centre of texel i's quarter. */
JNIEXPORT jint Java_ravixtest_GlesCases_texturePixel(JNIEnv* env, jclass cls, jint texel) {
    (void)env, (void)cls;
    static const unsigned texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80336699u};
    begin_frame();
    GLuint t = new_nearest_texture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    draw_texture_rect(t, 0, 0, SIZE, SIZE);
    glDeleteTextures(1, &t);
    return pixel_at((texel & 1) ? SIZE * 3 / 4 : SIZE / 4, (texel & 2) ? SIZE * 3 / 4 : SIZE / 4);
}

/* glGetString as a Java string (null when the guest got 0). */
JNIEXPORT jstring Java_ravixtest_GlesCases_glString(JNIEnv* env, jclass cls, jint name) {
    (void)cls;
    const char* s = (const char*)glGetString((GLenum)name);
    return s ? (*env)->NewStringUTF(env, s) : 0;
}

JNIEXPORT jboolean Java_ravixtest_GlesCases_sameStringTwice(JNIEnv* env, jclass cls, jint name) {
    (void)env, (void)cls;
    const GLubyte* first = glGetString((GLenum)name);
    return first != 0 && glGetString((GLenum)name) == first;
}

/* glGetError after an invalid enum (when provoke), else after nothing. */
JNIEXPORT jint Java_ravixtest_GlesCases_error(JNIEnv* env, jclass cls, jboolean provoke) {
    (void)env, (void)cls;
    if (provoke)
        glEnable(0xFFFF);
    return (jint)glGetError();
}
