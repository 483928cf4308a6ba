/* Drawing helpers of the guest GL code (tests and the demo's frame). */
#ifndef RAVIX_GUEST_GLES_DRAW_H
#define RAVIX_GUEST_GLES_DRAW_H
#include <GLES/gl.h>

/* A new texture name, bound, with nearest filtering. */
static inline GLuint new_nearest_texture(void) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLfloat)GL_NEAREST);
    return t;
}

/* Draws texture (replacing the colour) over the rectangle (x0, y0)-(x1, y1) from client
 * arrays; texturing and the arrays are off again afterwards. */
static inline void draw_texture_rect(GLuint texture, GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1) {
    const GLfloat corners[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    static const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

/* Draws count vertices of mode from client arrays of 2D float positions and RGBA byte
 * colours; the arrays are off again afterwards. */
static inline void draw_coloured(GLenum mode, const GLfloat* corners, const GLubyte* colours, GLsizei count) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

#endif
