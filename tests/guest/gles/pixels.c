/* Calls with stack words (5, 7, 8 and 9 argument words) checked by their pixels: each
 * function fills a 2x2 texture one way, draws it over the whole framebuffer and reads
 * the centre of each texel's quarter back with glReadPixels (7 words) into out, texel
 * order (0,0), (1,0), (0,1), (1,1). Pixels and texels are RGBA bytes in one word. */
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "draw.h"

#define SIZE 16   /* the framebuffer the host test makes */

static void draw_and_read(GLuint texture, unsigned* out) {
    glViewport(0, 0, SIZE, SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_texture_rect(texture, -1, -1, 1, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int i = 0; i < 4; ++i)
        glReadPixels((i & 1) ? SIZE * 3 / 4 : SIZE / 4, (i & 2) ? SIZE * 3 / 4 : SIZE / 4, 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, out + i);
    glDeleteTextures(1, &texture);
}

/* glTexImage2D: 9 words, the last five at sp to sp + 16. */
void px_tex_image(const unsigned* texels, unsigned* out) {
    GLuint t = new_nearest_texture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    draw_and_read(t, out);
}

/* glTexSubImage2D (9 words): the right column (x 1, y 0, 1 x 2) over a texture of base. */
void px_tex_sub_image(unsigned base, const unsigned* column, unsigned* out) {
    const unsigned texels[4] = {base, base, base, base};
    GLuint t = new_nearest_texture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 0, 1, 2, GL_RGBA, GL_UNSIGNED_BYTE, column);
    draw_and_read(t, out);
}

/* glCompressedTexImage2D (8 words): a 4-bit paletted texture whose texel i uses palette
 * entry (i + 1) % 4 of the four colours. */
void px_compressed(const unsigned* colours, unsigned* out) {
    unsigned char data[16 * 4 + 2] = {0};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            data[4 * i + b] = (unsigned char)(colours[i] >> (8 * b));
    data[64] = 0x12;   /* row 0: entries 1 and 2, the first texel in the high nibble */
    data[65] = 0x30;   /* row 1: entries 3 and 0 */
    GLuint t = new_nearest_texture();
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_PALETTE4_RGBA8_OES, 2, 2, 0, sizeof data, data);
    draw_and_read(t, out);
}

static void clear_rect(unsigned rgba, int x, int y, int w, int h) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor((rgba & 0xFF) / 255.0f, (rgba >> 8 & 0xFF) / 255.0f, (rgba >> 16 & 0xFF) / 255.0f,
                 (rgba >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

/* glCopyTexSubImage2D (8 words): the framebuffer's left half is left, its right half
 * right; the 2x2 block at (SIZE / 2 - 1, SIZE / 2 - 1) is copied into the texture. */
void px_copy_tex_sub_image(unsigned left, unsigned right, unsigned* out) {
    const unsigned zero[4] = {0, 0, 0, 0};
    clear_rect(left, 0, 0, SIZE / 2, SIZE);
    clear_rect(right, SIZE / 2, 0, SIZE / 2, SIZE);
    GLuint t = new_nearest_texture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SIZE / 2 - 1, SIZE / 2 - 1, 2, 2);
    draw_and_read(t, out);
}

/* glFramebufferTexture2DOES (5 words, the level at sp): an 8x8 texture as the colour
 * attachment of a new framebuffer, cleared to rgba and read back into out[0]; returns
 * the framebuffer status. The caller's framebuffer is bound again afterwards. */
unsigned fbo_texture(int level, unsigned rgba, unsigned* out) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    GLuint fb = 0;
    glGenFramebuffersOES(1, &fb);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb);
    GLuint t = new_nearest_texture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0);
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, t, level);
    const unsigned status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    if (status == GL_FRAMEBUFFER_COMPLETE_OES) {
        glViewport(0, 0, 8, 8);
        clear_rect(rgba, 0, 0, 8, 8);
        glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, (GLuint)previous);
    glDeleteFramebuffersOES(1, &fb);
    glDeleteTextures(1, &t);
    glViewport(0, 0, SIZE, SIZE);
    return status;
}
