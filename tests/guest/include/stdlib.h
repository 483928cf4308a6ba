/* Minimal bionic-style <stdlib.h> for guest test code. */
#ifndef RAVIX_GUEST_STDLIB_H
#define RAVIX_GUEST_STDLIB_H
#include <stddef.h>

/* Declares allocation, process exit, number parsing, sorting and random numbers. */
void* malloc(size_t size);
void* calloc(size_t count, size_t size);
/* On failure the old block stays valid, so keep its pointer until the result is checked. */
void* realloc(void* block, size_t size);
void free(void* block);
void* memalign(size_t alignment, size_t size);

char* getenv(const char* name);
void exit(int status) __attribute__((noreturn));
void abort(void) __attribute__((noreturn));
int atexit(void (*fn)(void));
int system(const char* command);

int atoi(const char* s);
long atol(const char* s);
long long atoll(const char* s);
double atof(const char* s);
/* endptr receives the first unparsed character; if it equals s, no number was found. Overflow
   clamps the result and sets errno to ERANGE. */
long strtol(const char* s, char** endptr, int base);
unsigned long strtoul(const char* s, char** endptr, int base);
long long strtoll(const char* s, char** endptr, int base);
unsigned long long strtoull(const char* s, char** endptr, int base);
double strtod(const char* s, char** endptr);
float strtof(const char* s, char** endptr);
/* On 32-bit ARM, long double has the same format as double. */
long double strtold(const char* s, char** endptr);
int mbtowc(wchar_t* pwc, const char* s, size_t n);
void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

int rand(void);
void srand(unsigned seed);
long lrand48(void);
void srand48(long seed);

char* realpath(const char* path, char* resolved);
/* Returns the error number directly. The alignment must be a power of two and a multiple of 4, the
   pointer size. */
int posix_memalign(void** block, size_t alignment, size_t size);

#endif
