// Wide-character comparisons as the guest's C library makes them: its wchar_t is an
// unsigned 32-bit type, while x86-64's host wchar_t is signed.
#pragma once
#include <cstddef>
#include <cstdint>

inline int guest_wmemcmp(const std::uint32_t* a, const std::uint32_t* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

inline int guest_wcscmp(const std::uint32_t* a, const std::uint32_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (*a == 0)
            return 0;
    }
}
