// Forwarded calls by argument pattern, from guest code into the host's GL: floats as bit
// patterns in r0-r3 and on the stack, a float after enums, fixed-point and byte words,
// results in r0, void handlers that leave r0 alone, signed size and offset words.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "gles_guest.h"
#include "offscreen_gl.h"

namespace {

using Floats = std::vector<float>;

// Matrices are column-major, as GL returns them: the diagonal is at 0, 5, 10 and 15, the
// translation at 12 to 14.
Floats identity() {
    Floats m(16, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

// For ortho(-1, 3, -2, 2, 1, 5) the scales are 2/4 = 0.5, 0.5 and -2/4 = -0.5, and the translation
// is -2/4 = -0.5, 0 and -6/4 = -1.5.
Floats ortho(float l, float r, float b, float t, float n, float f) {
    Floats m = identity();
    m[0] = 2 / (r - l), m[5] = 2 / (t - b), m[10] = -2 / (f - n);
    m[12] = -(r + l) / (r - l), m[13] = -(t + b) / (t - b), m[14] = -(f + n) / (f - n);
    return m;
}

Floats frustum(float l, float r, float b, float t, float n, float f) {
    // Starts from zeros and not from the identity, because element 15 of a perspective matrix is
    // 0. For frustum(-1, 3, -2, 2, 2, 6), m[0] = 4/4 = 1, m[8] = 2/4 = 0.5, m[10] = -8/4 = -2 and
    // m[14] = -24/4 = -6.
    Floats m(16, 0.0f);
    m[0] = 2 * n / (r - l), m[5] = 2 * n / (t - b);
    m[8] = (r + l) / (r - l), m[9] = (t + b) / (t - b), m[10] = -(f + n) / (f - n), m[11] = -1;
    m[14] = -2 * f * n / (f - n);
    return m;
}

// The product of a translation followed by a scale, as successive GL calls build it: the
// translation stays unscaled. In the opposite order (1, -2, 3) with scales (2, 0.5, 4) would give
// (2, -1, 12).
Floats translate_scale(float tx, float ty, float tz, float sx, float sy, float sz) {
    Floats m = identity();
    m[0] = sx, m[5] = sy, m[10] = sz, m[12] = tx, m[13] = ty, m[14] = tz;
    return m;
}

struct FloatCase {
    const char* function;   // in patterns.c, with the arguments it passes
    Floats want;
};

// The length of each list is also the number of values that the guest function must report. Colour
// bytes read back as fractions of 255, so 51 becomes 0.2. The matrix cases need 16 values, the
// most that the output block holds.
const FloatCase float_cases[] = {
    {"pat_clear_color", {0.25f, 0.5f, 0.75f, 1.0f}},
    {"pat_color4f", {0.125f, 0.25f, 0.5f, 0.75f}},
    {"pat_color4ub", {1.0f, 0.0f, 51 / 255.0f, 102 / 255.0f}},
    {"pat_color4x", {0.5f, 1.0f, 0.25f, 0.0f}},
    {"pat_normal3f", {0.0f, 0.6f, -0.8f}},
    {"pat_depth_range", {0.25f, 0.75f}},
    {"pat_polygon_offset", {1.5f, -2.0f}},
    {"pat_line_point_depth", {2.0f, 3.0f, 0.5f}},
    {"pat_alpha_func", {0.375f, static_cast<float>(GL_GREATER)}},
    {"pat_tex_env_f", {static_cast<float>(GL_ADD)}},
    {"pat_tex_env_fv", {0.5f, 0.25f, 1.0f, 0.0f}},
    {"pat_multi_tex_coord", {1.5f, -2.0f, 3.25f, 0.5f}},
    {"pat_ortho", ortho(-1, 3, -2, 2, 1, 5)},
    {"pat_frustum", frustum(-1, 3, -2, 2, 2, 6)},
    {"pat_translate_scale", translate_scale(1, -2, 3, 2, 0.5f, 4)},
};

class GlesPatterns : public ::testing::Test {
protected:
    // No TearDown checks for errors here: some tests leave one pending, and the next SetUp clears
    // it.
    void SetUp() override { gles_test_setup(); }
};

TEST_F(GlesPatterns, TheFamilyRegistersAHundredGlNames) {
    // A writable array, because mkstemp replaces the X characters in place. Its descriptor is
    // closed at once, as the dump takes the path.
    char path[] = "/tmp/gles_registry_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(hle_dump_registries(path));
    std::ifstream in(path);
    int gl_names = 0;
    // rfind with position 0 matches at the start of the line only, so a name beginning with "egl"
    // is not counted.
    for (std::string line; std::getline(in, line);)
        gl_names += line.rfind("gl", 0) == 0;
    std::remove(path);
    EXPECT_EQ(gl_names, 100);
}

TEST_F(GlesPatterns, FloatArgumentsReachTheHost) {
    for (const FloatCase& c : float_cases) {
        GuestWords out(16);
        const auto n = static_cast<std::uint32_t>(call_gles_test(c.function, {out.address()}));
        // Has to stop the test on a mismatch: n bounds the loop that indexes c.want.
        ASSERT_EQ(n, c.want.size()) << c.function;
        for (std::uint32_t i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(std::bit_cast<float>(out.words()[i]), c.want[i]) << c.function << "[" << i << "]";
    }
    // With argument 0 the guest only reads the pending error, so this covers all the calls made in
    // the loop.
    EXPECT_EQ(call_gles_test("error_after", {0}), static_cast<std::uint32_t>(GL_NO_ERROR));
}

TEST_F(GlesPatterns, VoidHandlersLeaveR0) {
    // value is both the argument passed in r0 and the result expected there. A handler that stored
    // a result of its own would replace it.
    for (std::uint32_t which : {0u, 1u})
        for (std::uint32_t value : {static_cast<std::uint32_t>(GL_DITHER), 0x12345678u})
            EXPECT_EQ(static_cast<std::uint32_t>(call_gles_test("void_keeps_r0", {which, value})), value)
                << which << " " << value;
    EXPECT_EQ(call_gles_test("error_after", {0}), static_cast<std::uint32_t>(GL_INVALID_ENUM))
        << "glDisable(0x12345678) is the host's error";
}

TEST_F(GlesPatterns, BooleanResultIsItsLowByte) {
    // r0 holds exactly the boolean: the call's other bits would show above bit 7.
    EXPECT_EQ(call_gles_test("is_texture", {1}), 1u);
    EXPECT_EQ(call_gles_test("is_texture", {0}), 0u);
}

TEST_F(GlesPatterns, SizeAndOffsetWordsAreSigned) {
    struct Case {
        std::uint32_t call;   // 0 glBufferData size, 1 glBufferSubData offset, 2 its size
        std::uint32_t word;
        GLenum want;
    };
    // 0xFFFFFFFF has to reach the host as -1, which GL refuses with GL_INVALID_VALUE. Widened
    // without its sign to a 64-bit size it would be 4294967295, a legal though huge request for
    // glBufferData. The small values show that ordinary words still pass.
    const Case cases[] = {
        {0, 0xFFFFFFFFu, GL_INVALID_VALUE}, {0, 0x80000000u, GL_INVALID_VALUE}, {0, 8, GL_NO_ERROR},
        {1, 0xFFFFFFFFu, GL_INVALID_VALUE}, {1, 12, GL_NO_ERROR},            {2, 0xFFFFFFFFu, GL_INVALID_VALUE},
        {2, 16, GL_NO_ERROR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call_gles_test("buffer_call_error", {c.call, c.word}), static_cast<std::uint32_t>(c.want))
            << c.call << " " << std::hex << c.word;
}

TEST_F(GlesPatterns, PointerQueryGivesBackTheGuestAddress) {
    GuestWords array(8);
    EXPECT_EQ(call_gles_test("vertex_pointer_roundtrip", {array.address()}), array.address());
}

TEST_F(GlesPatterns, ErrorsReachTheGuestOnce) {
    // Argument 1 makes the guest provoke an error and read it. Reading resets it, so the second
    // call finds none.
    EXPECT_EQ(call_gles_test("error_after", {1}), static_cast<std::uint32_t>(GL_INVALID_ENUM));
    EXPECT_EQ(call_gles_test("error_after", {0}), static_cast<std::uint32_t>(GL_NO_ERROR));
}

// The guest returns a 32-bit address that the host can read directly; 0 becomes a null pointer.
const char* guest_string(GLenum name) {
    return reinterpret_cast<const char*>(std::uintptr_t{static_cast<GuestAddr>(call_gles_test("get_string", {name}))});
}

TEST_F(GlesPatterns, StringsAreGuestCopiesMadeOnce) {
    for (GLenum name : {GL_VERSION, GL_VENDOR, GL_EXTENSIONS}) {
        const char* first = guest_string(name);
        ASSERT_NE(first, nullptr) << name;
        // The text must equal the host's, while the address must lie below 4 GiB to fit a guest
        // pointer, which a 64-bit host's own string need not do.
        EXPECT_STREQ(first, reinterpret_cast<const char*>(glGetString(name)));
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(first), std::uintptr_t{1} << 32);
        EXPECT_EQ(guest_string(name), first) << "the same copy again";
    }
    EXPECT_EQ(guest_string(0x1234), nullptr) << "no string for an unknown name";
}

TEST_F(GlesPatterns, StringAskedBeforeAContextIsAnsweredLater) {
    // GL_RENDERER is asked nowhere else in this process.
    offscreen_gl_release();
    // Without a context there is no string, and this null must not be kept as the answer. Had the
    // name been asked earlier, a stored copy could be returned here instead.
    EXPECT_EQ(guest_string(GL_RENDERER), nullptr);
    // The context is needed again both for the guest's second request and for the direct
    // glGetString below.
    ASSERT_EQ(offscreen_gl_make_current(gles_test_size, gles_test_size), 0);
    const char* later = guest_string(GL_RENDERER);
    ASSERT_NE(later, nullptr);
    EXPECT_STREQ(later, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

}  // namespace
