/* Benchmark loops of the OpenGL ES bridge: forwarded calls, and a frame's upload of a
 * vertex buffer through a mapping or through glBufferSubData. */
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <string.h>

unsigned bench_color4f(unsigned reps) {
    for (unsigned i = 0; i < reps; ++i)
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    return reps;
}

unsigned bench_vertex_pointer(const void* array, unsigned reps) {
    for (unsigned i = 0; i < reps; ++i)
        glVertexPointer(2, GL_FLOAT, 8, array);
    return reps;
}

/* One frame: map the buffer bound to GL_ARRAY_BUFFER, write n bytes, unmap. */
unsigned bench_map_frame(unsigned n, unsigned value) {
    void* p = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    if (!p)
        return 0;
    memset(p, (int)value, n);
    return glUnmapBufferOES(GL_ARRAY_BUFFER);
}

/* One frame: write n bytes into a guest array, then glBufferSubData of them. */
unsigned bench_sub_data_frame(void* bytes, unsigned n, unsigned value) {
    memset(bytes, (int)value, n);
    glBufferSubData(GL_ARRAY_BUFFER, 0, n, bytes);
    return 1;
}
