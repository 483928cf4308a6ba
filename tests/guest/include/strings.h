/* Minimal bionic-style <strings.h> for guest test code. */
#ifndef RAVIX_GUEST_STRINGS_H
#define RAVIX_GUEST_STRINGS_H
#include <stddef.h>

int strcasecmp(const char* a, const char* b);
int strncasecmp(const char* a, const char* b, size_t n);
void bcopy(const void* src, void* dst, size_t n);

#endif
