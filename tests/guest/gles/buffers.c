/* Buffer mapping from guest code: the host test binds and sizes the buffers, the guest
 * maps, writes through the address it got and unmaps. */
#include <GLES/gl.h>
#include <GLES/glext.h>

/* Maps the buffer bound to target and writes n bytes of value through the mapping;
 * returns the mapping's address (0: nothing written). */
unsigned map_fill(unsigned target, unsigned n, unsigned value) {
    unsigned char* p = glMapBufferOES(target, GL_WRITE_ONLY_OES);
    for (unsigned i = 0; p && i < n; ++i)
        p[i] = (unsigned char)value;
    return (unsigned)p;
}

unsigned unmap(unsigned target) { return glUnmapBufferOES(target); }

/* glGetBufferPointervOES's answer for target (the word starts as 0xFFFFFFFF). */
unsigned mapped_pointer(unsigned target) {
    void* p = (void*)0xFFFFFFFFu;
    glGetBufferPointervOES(target, GL_BUFFER_MAP_POINTER_OES, &p);
    return (unsigned)p;
}

/* Binds buffer to target (the guest's own binding call). */
void bind(unsigned target, unsigned buffer) { glBindBuffer(target, buffer); }
