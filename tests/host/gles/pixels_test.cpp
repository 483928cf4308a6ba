// Calls with words on the guest stack, checked by what they draw: texture uploads of 9
// and 8 words, a framebuffer copy of 8, a framebuffer attachment of 5, and glReadPixels
// (7 words) writing into guest memory.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>
#include <vector>

#include "gles_guest.h"

namespace {

using Words = std::vector<std::uint32_t>;

// RGBA bytes in memory order, as one little-endian word.
constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

const Words colours = {rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 128), rgba(51, 102, 153, 204)};

class GlesPixels : public ::testing::Test {
protected:
    void SetUp() override { gles_test_setup(); }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST_F(GlesPixels, TexImageNineWords) {
    GuestWords texels(colours), out(4);
    call_gles_test("px_tex_image", {texels.address(), out.address()});
    EXPECT_EQ(out.values(4), colours);
}

TEST_F(GlesPixels, TexSubImageNineWords) {
    const std::uint32_t base = rgba(10, 20, 30, 255);
    GuestWords column(Words{colours[0], colours[1]}), out(4);
    call_gles_test("px_tex_sub_image", {base, column.address(), out.address()});
    EXPECT_EQ(out.values(4), (Words{base, colours[0], base, colours[1]}));
}

TEST_F(GlesPixels, CompressedTexImageEightWords) {
    GuestWords palette(colours), out(4);
    call_gles_test("px_compressed", {palette.address(), out.address()});
    EXPECT_EQ(out.values(4), (Words{colours[1], colours[2], colours[3], colours[0]}));
}

TEST_F(GlesPixels, CopyTexSubImageEightWords) {
    GuestWords out(4);
    call_gles_test("px_copy_tex_sub_image", {colours[0], colours[1], out.address()});
    EXPECT_EQ(out.values(4), (Words{colours[0], colours[1], colours[0], colours[1]}));
}

TEST_F(GlesPixels, FramebufferTextureFiveWords) {
    GuestWords out(1);
    EXPECT_EQ(call_gles_test("fbo_texture", {0, colours[3], out.address()}),
              static_cast<std::uint32_t>(GL_FRAMEBUFFER_COMPLETE_OES));
    EXPECT_EQ(out.words()[0], colours[3]);
    // Level 1 of a texture without mipmaps: the level word from sp reaches the host.
    EXPECT_NE(call_gles_test("fbo_texture", {1, colours[3], out.address()}),
              static_cast<std::uint32_t>(GL_FRAMEBUFFER_COMPLETE_OES));
    gles_clear_errors();   // the host may refuse the level as well
}

}  // namespace
