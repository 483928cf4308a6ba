/* Calls of test-only imports with typical signatures: the host decodes the argument words
 * and records them; each function returns what the import returned (as 64 bits). */

long long sig_i_L(int a, long long b);
/* The three ints take r0 to r2. The 64-bit d needs an even register pair, so r3 is skipped and d
   goes on the stack. */
long long sig_iii_L(int a, int b, int c, long long d);
double sig_D_i(double a, int b);
long long sig_i_D_i_D(int a, double b, int c, double d);
float sig_F_i_F(float a, int b, float c);
/* a to d fill r0 to r3 and e takes the first stack word. f must be 8-byte aligned, so a padding
   word lies between e and f. */
long long sig_iiiii_L_i_D(int a, int b, int c, int d, int e, long long f, int g, double h);
long long sig_L_L(long long a, long long b);
int sig_iiiiiii(int a, int b, int c, int d, int e, int f, int g);
long long sig_i_i_L_L_L(int a, int b, long long c, long long d, long long e);

union bits {
    double d;
    float f;
    long long ll;
    unsigned u;
};

long long args_i_L(void) { return sig_i_L(7, 0x1122334455667788ll); }
long long args_iii_L(void) { return sig_iii_L(1, 2, 3, 0x0102030405060708ll); }
long long args_D_i(void) {
    union bits b;
    b.d = sig_D_i(2.5, -9);
    return b.ll;
}
long long args_i_D_i_D(void) { return sig_i_D_i_D(5, 1.5, 6, -3.25); }
long long args_F_i_F(void) {
    union bits b;
    /* The float covers just the low four bytes, so the upper half must be cleared first. */
    b.ll = 0;
    b.f = sig_F_i_F(1.5f, 42, -0.0f);
    return b.ll;
}
long long args_iiiii_L_i_D(void) { return sig_iiiii_L_i_D(1, 2, 3, 4, 5, (long long)0xAABBCCDD11223344ull, 6, 0.125); }
long long args_L_L(void) { return sig_L_L(-2, 0x7FFFFFFF00000001ll); }
/* The cast keeps the upper word zero: a result of -1 comes back as 0x00000000FFFFFFFF. */
long long args_iiiiiii(void) { return (unsigned)sig_iiiiiii(-1, -2, -3, -4, -5, -6, -7); }
long long args_i_i_L_L_L(void) { return sig_i_i_L_L_L(10, 20, 30, -40, 0x123456789ll); }
