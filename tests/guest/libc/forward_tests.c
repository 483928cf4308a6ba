/* Calls of host functions bound through the typed forwarding adapter: argument words by
 * parameter type (64-bit pairs, floats, narrow and unsigned values, stack words) and
 * results by return type. */
#include "harness.h"

/* Calls host functions with values chosen so that an argument word that is misplaced, cut short or
   wrongly extended changes the result. Each answer is compared with a number worked out from the
   arguments. */
long long fwd_i_L(int a, long long b);
double fwd_F_D_i_D(float a, double b, int c, double d);
short fwd_narrow(short a, unsigned char b, signed char c);
long fwd_long(long a, unsigned long b);
unsigned fwd_unsigned(unsigned a, unsigned b);
char* fwd_ptr(char* s, unsigned n);
void fwd_void(int* out, int v);
long long fwd_nine(int a, int b, int c, int d, int e, long long f, int g, float h, double i);
float fwd_float(float a, float b);
int fwd_bool(int a);
int fwd_enum(int c);
unsigned long long fwd_lambda(long long v, int shift);

int forward_tests(void) {
    t_checks = 0;
    /* The result is b - a, here 0x100000000 - 5 = 0xFFFFFFFB; b is a 64-bit pair and so skips r1
       for r2:r3. */
    check64("i_L", 0, (unsigned long long)fwd_i_L(5, 0x100000000ll), 0xFFFFFFFBull);
    check64("i_L", 1, (unsigned long long)fwd_i_L(-1, -0x7FFFFFFFFFFFFFFFll), 0x8000000000000002ull);
    /* The weights 1000, 100, 10 and 1 make a swapped argument visible in the sum. */
    check64("F_D_i_D", 0, double_bits(fwd_F_D_i_D(1.5f, 2.0, -3, 0.25)), double_bits(1500.0 + 200.0 - 30.0 + 0.25));
    check("narrow", 0, (unsigned)(int)fwd_narrow(-300, 200, -5), (unsigned)(-405));
    /* 2 * 20000 + 255 + 127 = 40382, which wraps to -25154 as a short. */
    check("narrow", 1, (unsigned)(int)fwd_narrow(20000, 255, 127), (unsigned)(int)(short)(40000 + 255 + 127));
    check("long", 0, (unsigned)fwd_long(-7, 3), (unsigned)-4);
    check("long", 1, (unsigned)fwd_long(0x7FFFFFFF, 0xFFFFFFFFu), 0x7FFFFFFEu);
    check("unsigned", 0, fwd_unsigned(0xF0F0F0F0u, 0xFFFFFFFFu), 0x0F0F0F0Fu);
    char text[] = "forward";
    check("ptr", 0, (unsigned)fwd_ptr(text, 3), (unsigned)(text + 3));
    int out = 0;
    fwd_void(&out, -11);
    check("void", 0, (unsigned)out, (unsigned)-33);
    /* The float and the double are cut to 8 and -9 before the sum, giving 4294967303. */
    check64("nine", 0, (unsigned long long)fwd_nine(1, 2, 3, 4, 5, 0x100000000ll, -7, 8.75f, -9.5),
            (unsigned long long)(15ll + 0x100000000ll - 7 + 8 - 9));
    check("float", 0, float_bits(fwd_float(1.0f, 3.0f)), float_bits(1.0f / 3.0f));
    check("bool", 0, (unsigned)fwd_bool(11), 1);
    check("bool", 1, (unsigned)fwd_bool(-11), 0);
    check("enum", 0, (unsigned)fwd_enum(-1), 7);
    check("enum", 1, (unsigned)fwd_enum(7), (unsigned)-1);
    /* The shift works on unsigned bits: 64 ones shifted right by 60 leave 0xF. */
    check64("lambda", 0, fwd_lambda(-1, 60), 0xFull);
    return t_checks;
}
