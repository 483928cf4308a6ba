/* Minimal bionic-style <malloc.h> for guest test code. */
#ifndef RAVIX_GUEST_MALLOC_H
#define RAVIX_GUEST_MALLOC_H
#include <stddef.h>

size_t malloc_usable_size(const void* block);

#endif
