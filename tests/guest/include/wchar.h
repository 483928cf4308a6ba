/* Minimal bionic-style <wchar.h> for guest test code. */
#ifndef RAVIX_GUEST_WCHAR_H
#define RAVIX_GUEST_WCHAR_H
#include <stddef.h>

typedef unsigned int wint_t;
typedef struct { unsigned char __seq[4]; } mbstate_t;
#define WEOF ((wint_t)-1)

struct tm;

size_t wcslen(const wchar_t* s);
int wcscoll(const wchar_t* a, const wchar_t* b);
size_t wcsxfrm(wchar_t* dst, const wchar_t* src, size_t n);
wchar_t* wmemchr(const wchar_t* s, wchar_t c, size_t n);
int wmemcmp(const wchar_t* a, const wchar_t* b, size_t n);
wchar_t* wmemcpy(wchar_t* dst, const wchar_t* src, size_t n);
wchar_t* wmemmove(wchar_t* dst, const wchar_t* src, size_t n);
wchar_t* wmemset(wchar_t* dst, wchar_t c, size_t n);
wint_t btowc(int c);
int wctob(wint_t c);
size_t mbrlen(const char* s, size_t n, mbstate_t* state);
size_t mbrtowc(wchar_t* pwc, const char* s, size_t n, mbstate_t* state);
size_t wcrtomb(char* buf, wchar_t wc, mbstate_t* state);
size_t mbsrtowcs(wchar_t* dst, const char** src, size_t len, mbstate_t* state);
size_t mbsnrtowcs(wchar_t* dst, const char** src, size_t nms, size_t len, mbstate_t* state);
size_t wcsnrtombs(char* dst, const wchar_t** src, size_t nwc, size_t len, mbstate_t* state);
long wcstol(const wchar_t* s, wchar_t** endptr, int base);
unsigned long wcstoul(const wchar_t* s, wchar_t** endptr, int base);
long long wcstoll(const wchar_t* s, wchar_t** endptr, int base);
unsigned long long wcstoull(const wchar_t* s, wchar_t** endptr, int base);
double wcstod(const wchar_t* s, wchar_t** endptr);
float wcstof(const wchar_t* s, wchar_t** endptr);
size_t wcsftime(wchar_t* buf, size_t maxsize, const wchar_t* format, const struct tm* tm);
int swprintf(wchar_t* buf, size_t n, const wchar_t* format, ...);

#endif
