// Buffer mapping from guest code: the guest writes through the address that
// glMapBufferOES gave it, and glUnmapBufferOES uploads those bytes into the buffer
// bound to the target; the host's own view of the buffer is read back here.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory/memory.h"
#include "gles_guest.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A host buffer of n bytes of fill, bound to target.
GLuint make_buffer(GLenum target, std::uint32_t n, std::uint8_t fill = 0) {
    // The new buffer stays bound to target when this returns, and tests map it without another
    // bind. That bind is made straight on the host, so mapping has to find a buffer whose bind no
    // guest call announced.
    GLuint b = 0;
    glGenBuffers(1, &b);
    glBindBuffer(target, b);
    const Bytes bytes(n, fill);
    // With n = 0 the buffer still gets a data store, of size zero, which is a different case from
    // having no buffer bound.
    glBufferData(target, n, n ? bytes.data() : nullptr, GL_DYNAMIC_DRAW);
    return b;
}

// The host's content of buffer (bound to target afterwards).
Bytes host_content(GLenum target, GLuint buffer) {
    // Both are extension entry points, looked up once on the first call and kept. The local unmap
    // is the host's own function, not the helper further down that goes through guest code.
    static const auto map_range = reinterpret_cast<PFNGLMAPBUFFERRANGEEXTPROC>(eglGetProcAddress("glMapBufferRangeEXT"));
    static const auto unmap = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    glBindBuffer(target, buffer);
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    // The length comes from the buffer itself, so comparing the returned bytes with an expected
    // vector checks the size as well as the content. A failed map is recorded as a test failure
    // and yields an empty vector.
    const auto* p = static_cast<const std::uint8_t*>(map_range(target, 0, size, GL_MAP_READ_BIT_EXT));
    EXPECT_NE(p, nullptr);
    Bytes content = p ? Bytes(p, p + size) : Bytes{};
    unmap(target);
    return content;
}

// The guest maps the buffer bound to target and writes value into n bytes. The result is the guest
// address of the mapping, or 0 if there was nothing to map; the bytes reach the host buffer only
// with unmap.
std::uint32_t map_fill(GLenum target, std::uint32_t n, std::uint8_t value) {
    return static_cast<std::uint32_t>(call_gles_test("map_fill", {target, n, value}));
}
// GL_TRUE when the bound buffer was mapped and its bytes were uploaded, GL_FALSE when it was not
// mapped.
std::uint32_t unmap(GLenum target) { return static_cast<std::uint32_t>(call_gles_test("unmap", {target})); }
std::uint32_t pointer(GLenum target) { return static_cast<std::uint32_t>(call_gles_test("mapped_pointer", {target})); }
void bind(GLenum target, GLuint buffer) { call_gles_test("bind", {target, buffer}); }

class GlesBuffers : public ::testing::Test {
protected:
    void SetUp() override { gles_test_setup(); }
    void TearDown() override {
        // An error that a test provokes on purpose must be cleared before its end, or it fails
        // here. The check therefore also shows that a refused unmap leaves no GL error behind.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
};

TEST_F(GlesBuffers, MapWriteUnmapUploads) {
    const GLuint b = make_buffer(GL_ARRAY_BUFFER, 1000);
    const std::uint32_t address = map_fill(GL_ARRAY_BUFFER, 1000, 0xA5);
    ASSERT_NE(address, 0u);
    // At least, not exactly: the heap may round a block up.
    EXPECT_GE(guest_usable_size(address), 1000u);
    EXPECT_EQ(pointer(GL_ARRAY_BUFFER), address);
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    EXPECT_EQ(pointer(GL_ARRAY_BUFFER), 0u);
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_FALSE)) << "second unmap";
    EXPECT_EQ(host_content(GL_ARRAY_BUFFER, b), Bytes(1000, 0xA5));
    glDeleteBuffers(1, &b);
}

// One buffer is mapped at 500, 2000 and 800 bytes in turn. The guest block has to grow for the
// second mapping and may then serve the third, but the number of bytes uploaded must follow the
// buffer's current size and not the block's.
TEST_F(GlesBuffers, ShadowGrowsAndIsReused) {
    const GLuint b = make_buffer(GL_ARRAY_BUFFER, 500);
    const std::uint32_t first = map_fill(GL_ARRAY_BUFFER, 500, 1);
    ASSERT_NE(first, 0u);
    ASSERT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    // Null data gives the same buffer name a new store with undefined content, so the bytes
    // checked at the end can only come from the last upload.
    glBufferData(GL_ARRAY_BUFFER, 2000, nullptr, GL_DYNAMIC_DRAW);
    const std::uint32_t second = map_fill(GL_ARRAY_BUFFER, 2000, 2);
    ASSERT_NE(second, 0u);
    EXPECT_GE(guest_usable_size(second), 2000u);
    ASSERT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    glBufferData(GL_ARRAY_BUFFER, 800, nullptr, GL_DYNAMIC_DRAW);
    EXPECT_EQ(map_fill(GL_ARRAY_BUFFER, 800, 3), second) << "a smaller mapping keeps the block";
    // The upload is 800 bytes: 2000 into this buffer would be the host's GL_INVALID_VALUE.
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(host_content(GL_ARRAY_BUFFER, b), Bytes(800, 3));
    glDeleteBuffers(1, &b);
}

// Both targets have a buffer bound throughout. The sizes and fill values differ, so a mapping that
// took the wrong target's buffer would show in the read-back, which waits until both uploads are
// done.
TEST_F(GlesBuffers, ElementTargetMapsItsOwnBinding) {
    const GLuint vertices = make_buffer(GL_ARRAY_BUFFER, 100);
    const GLuint indices = make_buffer(GL_ELEMENT_ARRAY_BUFFER, 300);
    ASSERT_NE(map_fill(GL_ELEMENT_ARRAY_BUFFER, 300, 0x11), 0u);
    EXPECT_EQ(unmap(GL_ELEMENT_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    ASSERT_NE(map_fill(GL_ARRAY_BUFFER, 100, 0x22), 0u);
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    EXPECT_EQ(host_content(GL_ELEMENT_ARRAY_BUFFER, indices), Bytes(300, 0x11));
    EXPECT_EQ(host_content(GL_ARRAY_BUFFER, vertices), Bytes(100, 0x22));
    const GLuint both[] = {vertices, indices};
    glDeleteBuffers(2, both);
}

TEST_F(GlesBuffers, TwoBuffersMappedInTurnOnOneTarget) {
    const GLuint a = make_buffer(GL_ARRAY_BUFFER, 256);
    const GLuint b = make_buffer(GL_ARRAY_BUFFER, 128);
    // Creating b left it bound, so a has to be bound again before it is mapped.
    bind(GL_ARRAY_BUFFER, a);
    const std::uint32_t shadow_a = map_fill(GL_ARRAY_BUFFER, 256, 0xAA);
    bind(GL_ARRAY_BUFFER, b);
    const std::uint32_t shadow_b = map_fill(GL_ARRAY_BUFFER, 128, 0xBB);
    ASSERT_NE(shadow_a, 0u);
    ASSERT_NE(shadow_b, 0u);
    // The two mappings exist at the same time. In a shared block the 0xBB bytes would overwrite
    // the first 128 of a's 0xAA bytes before a is uploaded.
    EXPECT_NE(shadow_a, shadow_b);
    // This ends b's mapping only: a mapping belongs to the buffer, not to the target it was made
    // through.
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    bind(GL_ARRAY_BUFFER, a);
    EXPECT_EQ(pointer(GL_ARRAY_BUFFER), shadow_a) << "a is still mapped";
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_FALSE));
    EXPECT_EQ(host_content(GL_ARRAY_BUFFER, a), Bytes(256, 0xAA));
    EXPECT_EQ(host_content(GL_ARRAY_BUFFER, b), Bytes(128, 0xBB));
    const GLuint both[] = {a, b};
    glDeleteBuffers(2, both);
}

TEST_F(GlesBuffers, UnmappingABufferThatIsNotMappedCopiesNothing) {
    const GLuint a = make_buffer(GL_ARRAY_BUFFER, 64);
    const GLuint b = make_buffer(GL_ARRAY_BUFFER, 64, 0x5C);
    bind(GL_ARRAY_BUFFER, a);
    ASSERT_NE(map_fill(GL_ARRAY_BUFFER, 64, 0x77), 0u);
    bind(GL_ARRAY_BUFFER, b);
    EXPECT_EQ(pointer(GL_ARRAY_BUFFER), 0u);
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_FALSE));
    // Bytes of 0x77 here would mean that a's pending mapping had been uploaded into b. Both
    // buffers hold 64 bytes, so the host would have accepted that without an error.
    EXPECT_EQ(host_content(GL_ARRAY_BUFFER, b), Bytes(64, 0x5C));
    bind(GL_ARRAY_BUFFER, a);
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_TRUE));
    EXPECT_EQ(host_content(GL_ARRAY_BUFFER, a), Bytes(64, 0x77));
    const GLuint both[] = {a, b};
    glDeleteBuffers(2, both);
}

TEST_F(GlesBuffers, NothingToMap) {
    // No buffer bound: the host's size query fails (its error is the guest's to read).
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(map_fill(GL_ARRAY_BUFFER, 0, 0), 0u);
    // Clears the error of the failed size query, which TearDown would otherwise report.
    gles_clear_errors();
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_FALSE));
    // A bound buffer of size zero has no bytes to map either. Nothing clears errors after this
    // point, so the refusal must not raise one.
    const GLuint empty = make_buffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(map_fill(GL_ARRAY_BUFFER, 0, 0), 0u);
    EXPECT_EQ(unmap(GL_ARRAY_BUFFER), static_cast<std::uint32_t>(GL_FALSE));
    glDeleteBuffers(1, &empty);
}

}  // namespace
