/* Minimal bionic-style <sys/mman.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_MMAN_H
#define RAVIX_GUEST_SYS_MMAN_H
#include <stddef.h>

/* Declares mapping calls and their Linux values. One of MAP_SHARED and MAP_PRIVATE is combined
   with the optional flags. */
#define PROT_READ 0x1
#define PROT_WRITE 0x2
#define PROT_EXEC 0x4
#define MAP_SHARED 0x01
#define MAP_PRIVATE 0x02
#define MAP_FIXED 0x10
#define MAP_ANONYMOUS 0x20
/* Failure is all ones, not null, so a null check misses it. */
#define MAP_FAILED ((void*)-1)
#define MREMAP_MAYMOVE 1
#define MADV_DONTNEED 4

void* mmap(void* addr, size_t length, int prot, int flags, int fd, long offset);
void* mmap64(void* addr, size_t length, int prot, int flags, int fd, long long offset);
/* The offset counts 4096-byte units: byte offset 8192 is passed as 2. */
void* __mmap2(void* addr, size_t length, int prot, int flags, int fd, unsigned long page_offset);
int munmap(void* addr, size_t length);
int mprotect(void* addr, size_t length, int prot);
void* mremap(void* old, size_t old_size, size_t new_size, int flags, ...);
int madvise(void* addr, size_t length, int advice);
int mlock(const void* addr, size_t length);
int munlock(const void* addr, size_t length);

#endif
