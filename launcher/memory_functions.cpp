// The two memory functions the compiler may call on its own (zeroed records, copies of
// aggregates); the launcher links no C runtime that would supply them.
#include <stddef.h>

extern "C" void* memset(void* dst, int value, size_t n) {
    auto* d = static_cast<volatile unsigned char*>(dst);
    while (n--)
        *d++ = static_cast<unsigned char>(value);
    return dst;
}

extern "C" void* memcpy(void* dst, const void* src, size_t n) {
    auto* d = static_cast<volatile unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    while (n--)
        *d++ = *s++;
    return dst;
}
