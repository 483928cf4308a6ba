// The typed forwarding adapter on real guest calls: host functions of typical signatures,
// bound with forward<>, called from guest code that checks what they answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "libc_guest.h"

namespace {

long long fwd_i_L(int a, long long b) { return b - a; }
double fwd_F_D_i_D(float a, double b, int c, double d) { return a * 1000.0 + b * 100.0 + c * 10.0 + d; }
short fwd_narrow(short a, unsigned char b, signed char c) { return static_cast<short>(a * 2 + b + c); }
long fwd_long(long a, unsigned long b) { return a + static_cast<long>(b); }
unsigned fwd_unsigned(unsigned a, std::size_t b) { return a ^ static_cast<unsigned>(b); }
char* fwd_ptr(char* s, std::size_t n) { return s + n; }
void fwd_void(int* out, int v) { *out = v * 3; }
long long fwd_nine(int a, int b, int c, int d, int e, long long f, int g, float h, double i) {
    return a + b + c + d + e + f + g + static_cast<long long>(h) + static_cast<long long>(i);
}
float fwd_float(float a, float b) { return a / b; }
bool fwd_bool(int a) { return a > 10; }
enum Colour : int { red = -1, green = 7 };
Colour fwd_enum(Colour c) { return c == red ? green : red; }
// A host function whose 64-bit parameter needs the guest's type spelled out.
constexpr auto fwd_lambda = +[](long long v, int shift) -> unsigned long long {
    return static_cast<unsigned long long>(v) >> shift;
};

}  // namespace

void register_forward_imports() {
    hle_register("fwd_i_L", forward<fwd_i_L>);
    hle_register("fwd_F_D_i_D", forward<fwd_F_D_i_D>);
    hle_register("fwd_narrow", forward<fwd_narrow>);
    hle_register("fwd_long", forward<fwd_long>);
    hle_register("fwd_unsigned", forward<fwd_unsigned>);
    hle_register("fwd_ptr", forward<fwd_ptr>);
    hle_register("fwd_void", forward<fwd_void>);
    hle_register("fwd_nine", forward<fwd_nine>);
    hle_register("fwd_float", forward_ieee<fwd_float>);
    hle_register("fwd_bool", forward<fwd_bool>);
    hle_register("fwd_enum", forward<fwd_enum>);
    hle_register("fwd_lambda", forward<fwd_lambda>);
}

TEST(LibcForward, TypedArgumentsAndResults) {
    run_guest_checks("forward_tests");
}
