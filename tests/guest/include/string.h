/* Minimal bionic-style <string.h> for guest test code. */
#ifndef RAVIX_GUEST_STRING_H
#define RAVIX_GUEST_STRING_H
#include <stddef.h>

/* Declares the memory and string routines. Those taking a length or size bound work by that count,
   while the others rely on a terminating zero byte. memcpy needs blocks that do not overlap;
   memmove accepts overlap. */
void* memcpy(void* dst, const void* src, size_t n);
void* memmove(void* dst, const void* src, size_t n);
void* memset(void* dst, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);
void* memchr(const void* s, int c, size_t n);
void* memmem(const void* haystack, size_t haystack_len, const void* needle, size_t needle_len);
size_t strlen(const char* s);
size_t strnlen(const char* s, size_t max);
int strcmp(const char* a, const char* b);
int strncmp(const char* a, const char* b, size_t n);
int strcoll(const char* a, const char* b);
size_t strxfrm(char* dst, const char* src, size_t n);
char* strdup(const char* s);
char* strcpy(char* dst, const char* src);
/* Writes no terminator when src has n or more characters, and zero-fills the rest when it is
   shorter. */
char* strncpy(char* dst, const char* src, size_t n);
char* stpcpy(char* dst, const char* src);
/* Returns the length of src, so a result of at least size means the copy was cut. */
size_t strlcpy(char* dst, const char* src, size_t size);
char* strcat(char* dst, const char* src);
char* strncat(char* dst, const char* src, size_t n);
char* strchr(const char* s, int c);
char* strrchr(const char* s, int c);
char* strstr(const char* haystack, const char* needle);
char* strpbrk(const char* s, const char* accept);
size_t strspn(const char* s, const char* accept);
size_t strcspn(const char* s, const char* reject);
/* Modifies s and keeps its position between calls made with null, so two scans cannot be
   interleaved. */
char* strtok(char* s, const char* delimiters);
char* strerror(int errnum);
int strerror_r(int errnum, char* buf, size_t buflen);
char* strsignal(int sig);
char* basename(const char* path);

#endif
