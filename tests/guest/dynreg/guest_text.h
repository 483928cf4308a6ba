/* Tiny text helpers for guest test code (no C library). */
#pragma once

/* Appends text or numbers at p, ends with a zero byte and returns that byte's address, so calls
   chain; the caller must supply enough room. */
static inline char* put_text(char* p, const char* s) {
    while (*s)
        *p++ = *s++;
    *p = 0;
    return p;
}

static inline char* put_hex(char* p, unsigned v) {
    static const char digits[] = "0123456789abcdef";
    char tmp[8];
    int n = 0;
    /* Testing after the first digit makes zero print as "0". */
    do {
        tmp[n++] = digits[v & 15];
        v >>= 4;
    } while (v);
    while (n)
        *p++ = tmp[--n];
    *p = 0;
    return p;
}

static inline char* put_dec(char* p, int v) {
    char tmp[12];
    int n = 0;
    /* Negating as unsigned also works for INT_MIN, giving 2147483648. */
    unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v;
    if (v < 0)
        *p++ = '-';
    do {
        tmp[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    while (n)
        *p++ = tmp[--n];
    *p = 0;
    return p;
}
