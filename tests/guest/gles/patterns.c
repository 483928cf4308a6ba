/* Forwarded calls by argument pattern: each function makes one call of the pattern and
 * reads the state it set back through the Get functions into out (floats); the result
 * is the number of floats written. The host test holds the expected values. */
#include <GLES/gl.h>

static int get_floats(GLenum name, float* out, int n) {
    glGetFloatv(name, out);
    return n;
}

/* 4 floats in r0-r3. */
int pat_clear_color(float* out) {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    return get_floats(GL_COLOR_CLEAR_VALUE, out, 4);
}

int pat_color4f(float* out) {
    glColor4f(0.125f, 0.25f, 0.5f, 0.75f);
    return get_floats(GL_CURRENT_COLOR, out, 4);
}

/* 4 bytes and 4 fixed-point words. */
int pat_color4ub(float* out) {
    glColor4ub(255, 0, 51, 102);
    return get_floats(GL_CURRENT_COLOR, out, 4);
}

int pat_color4x(float* out) {
    glColor4x(0x8000, 0x10000, 0x4000, 0);
    return get_floats(GL_CURRENT_COLOR, out, 4);
}

/* 3, 2 and 1 floats. */
int pat_normal3f(float* out) {
    glNormal3f(0.0f, 0.6f, -0.8f);
    return get_floats(GL_CURRENT_NORMAL, out, 3);
}

int pat_depth_range(float* out) {
    glDepthRangef(0.25f, 0.75f);
    return get_floats(GL_DEPTH_RANGE, out, 2);
}

int pat_polygon_offset(float* out) {
    glPolygonOffset(1.5f, -2.0f);
    get_floats(GL_POLYGON_OFFSET_FACTOR, out, 1);
    return 1 + get_floats(GL_POLYGON_OFFSET_UNITS, out + 1, 1);
}

int pat_line_point_depth(float* out) {
    glLineWidth(2.0f);
    glPointSize(3.0f);
    glClearDepthf(0.5f);
    get_floats(GL_LINE_WIDTH, out, 1);
    get_floats(GL_POINT_SIZE, out + 1, 1);
    return 2 + get_floats(GL_DEPTH_CLEAR_VALUE, out + 2, 1);
}

/* A float at word 1 (after an enum), and at word 2 (after two enums). */
int pat_alpha_func(float* out) {
    glAlphaFunc(GL_GREATER, 0.375f);
    get_floats(GL_ALPHA_TEST_REF, out, 1);
    return 1 + get_floats(GL_ALPHA_TEST_FUNC, out + 1, 1);
}

int pat_tex_env_f(float* out) {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)GL_ADD);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    out[0] = (float)mode;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return 1;
}

int pat_tex_env_fv(float* out) {
    static const GLfloat colour[] = {0.5f, 0.25f, 1.0f, 0.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, out);
    return 4;
}

/* An enum, three floats in r1-r3 and the fourth at sp. */
int pat_multi_tex_coord(float* out) {
    glActiveTexture(GL_TEXTURE0);
    glMultiTexCoord4f(GL_TEXTURE0, 1.5f, -2.0f, 3.25f, 0.5f);
    return get_floats(GL_CURRENT_TEXTURE_COORDS, out, 4);
}

/* 6 floats: the fifth and sixth at sp and sp + 4. */
int pat_ortho(float* out) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(-1.0f, 3.0f, -2.0f, 2.0f, 1.0f, 5.0f);
    get_floats(GL_PROJECTION_MATRIX, out, 16);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return 16;
}

int pat_frustum(float* out) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumf(-1.0f, 3.0f, -2.0f, 2.0f, 2.0f, 6.0f);
    get_floats(GL_PROJECTION_MATRIX, out, 16);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return 16;
}

/* 3 floats each, and no arguments (push, pop, load identity). */
int pat_translate_scale(float* out) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(1.0f, -2.0f, 3.0f);
    glScalef(2.0f, 0.5f, 4.0f);
    get_floats(GL_MODELVIEW_MATRIX, out, 16);
    glPopMatrix();
    return 16;
}

/* Every void forward leaves r0 as the guest passed it: glDisable (one word) and
 * glLoadIdentity (none) each return r0 unchanged here. */
unsigned void_keeps_r0(unsigned which, unsigned value) {
    register unsigned r0 __asm__("r0") = value;
    if (which == 0)
        __asm__ volatile("bl glDisable" : "+r"(r0) : : "r1", "r2", "r3", "r12", "lr", "memory", "cc");
    else
        __asm__ volatile("bl glLoadIdentity" : "+r"(r0) : : "r1", "r2", "r3", "r12", "lr", "memory", "cc");
    return r0;
}

/* A GLboolean result: 1 for a texture name in use, 0 for an unused one. */
unsigned is_texture(unsigned used) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const unsigned answer = glIsTexture(used ? name : name + 1000);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    return answer;
}

/* The host's GLsizeiptr and GLintptr parameters are the guest's words sign-extended:
 * -1 is an invalid size or offset; the result is glGetError's answer. */
unsigned buffer_call_error(int call, int word) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 16, 0, GL_STATIC_DRAW);
    glGetError();
    static const unsigned char bytes[16];
    if (call == 0)
        glBufferData(GL_ARRAY_BUFFER, word, bytes, GL_STATIC_DRAW);
    else if (call == 1)
        glBufferSubData(GL_ARRAY_BUFFER, word, 4, bytes);
    else
        glBufferSubData(GL_ARRAY_BUFFER, 0, word, bytes);
    const unsigned error = glGetError();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    return error;
}

/* glGetPointerv gives back the guest address that glVertexPointer set. */
unsigned vertex_pointer_roundtrip(const void* array) {
    void* got = 0;
    glVertexPointer(2, GL_FLOAT, 0, array);
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &got);
    glVertexPointer(2, GL_FLOAT, 0, 0);
    return (unsigned)got;
}

/* glGetString's guest copy for a name (0 when the host has none). */
const char* get_string(unsigned name) { return (const char*)glGetString(name); }

/* glGetError after an invalid enum, then after nothing. */
unsigned error_after(int invalid) {
    if (invalid)
        glEnable(0xFFFF);
    return glGetError();
}
