/* The demo game's frame (ARM): guest drawing through the OpenGL ES 1.x bridge into the
 * context that the Java side made current. */
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <jni.h>

#include "../gles/draw.h"

/* A smooth-shaded triangle from client arrays: red, green and blue corners. */
static void draw_triangle(void) {
    static const GLfloat corners[] = {8, 8, 56, 8, 32, 56};
    static const GLubyte colours[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    glShadeModel(GL_SMOOTH);
    draw_coloured(GL_TRIANGLES, corners, colours, 3);
}

/* A quad with a 4x4 checkerboard texture of white and orange texels. */
static void draw_textured_quad(void) {
    GLubyte texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        const int white = ((i & 3) + (i >> 2)) % 2 == 0;
        texels[4 * i] = 255;
        texels[4 * i + 1] = white ? 255 : 128;
        texels[4 * i + 2] = white ? 255 : 0;
        texels[4 * i + 3] = 255;
    }
    GLuint texture = new_nearest_texture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    draw_texture_rect(texture, 72, 8, 120, 56);
    glDeleteTextures(1, &texture);
}

/* A yellow band from a vertex buffer that the guest fills through glMapBufferOES:
 * positions and colours interleaved. 0 when the mapping failed. */
static int draw_mapped_band(void) {
    struct Vertex {
        GLfloat x, y;
        GLubyte rgba[4];
    };
    static const GLfloat corners[] = {8, 64, 120, 64, 8, 88, 120, 88};
    GLuint buffer;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(struct Vertex), 0, GL_DYNAMIC_DRAW);
    struct Vertex* v = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    if (!v)
        return 0;
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[2 * i];
        v[i].y = corners[2 * i + 1];
        v[i].rgba[0] = 255, v[i].rgba[1] = 255, v[i].rgba[2] = 0, v[i].rgba[3] = 255;
    }
    if (glUnmapBufferOES(GL_ARRAY_BUFFER) != GL_TRUE)
        return 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(struct Vertex), (const void*)0);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(struct Vertex), (const void*)8);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    return 1;
}

/* Draws the frame in pixel coordinates (origin bottom left); returns glGetError's
 * answer, or -1 when the vertex buffer could not be mapped. */
JNIEXPORT jint Java_demo_Frame_draw(JNIEnv* env, jclass cls, jint width, jint height) {
    (void)env, (void)cls;
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, (GLfloat)width, 0, (GLfloat)height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw_triangle();
    draw_textured_quad();
    const int mapped = draw_mapped_band();
    glFinish();
    const GLenum error = glGetError();
    return mapped ? (jint)error : -1;
}
