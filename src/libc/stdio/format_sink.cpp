/*
 * Carries text across window ends: each pass fills what is left of the window, then asks for the
 * next, until the text is used up or the destination refuses.
 */
#include "libc/stdio/format_sink.h"

#include <algorithm>

bool FormatSink::next_window() {
    if (taking && refill && refill(*this))
        return true;
    // The empty window sends later text to the slow path, which then drops it.
    taking = false;
    pos = end;
    return false;
}

void FormatSink::append_rest(const char* p, std::size_t n) {
    while (taking) {
        const std::size_t k = std::min(n, static_cast<std::size_t>(end - pos));
        std::memcpy(pos, p, k);
        pos += k;
        p += k;
        n -= k;
        if (n == 0 || !next_window())
            return;
    }
}

void FormatSink::fill(char c, std::uint64_t n) {
    length += n;
    while (taking) {
        const std::uint64_t k = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(end - pos));
        std::memset(pos, c, k);
        pos += k;
        n -= k;
        if (n == 0 || !next_window())
            return;
    }
}
