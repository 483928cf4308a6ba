// Where the printf engine's text goes. The engine writes into a window of bytes; when the
// window is full, the destination's refill gives the next one, or none once the
// destination takes nothing more. `length` counts the whole text, also what no window took,
// so a destination never holds more than it keeps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct FormatSink {
    char* pos = nullptr;         // next byte of the window
    char* end = nullptr;         // end of the window
    std::uint64_t length = 0;    // bytes of text so far, kept or not
    // Called with a full window (pos == end): sets the next window and returns true, or
    // returns false when the destination takes no more. Null: the first window is all.
    bool (*refill)(FormatSink&) = nullptr;
    bool taking = true;          // false once refill said no

    void append(const char* p, std::size_t n) {
        length += n;
        if (n <= static_cast<std::size_t>(end - pos)) [[likely]] {
            std::memcpy(pos, p, n);
            pos += n;
        } else {
            append_rest(p, n);
        }
    }
    void put(char c) {
        ++length;
        if (pos != end) [[likely]]
            *pos++ = c;
        else
            append_rest(&c, 1);
    }
    // n copies of c.
    void fill(char c, std::uint64_t n);

private:
    // The part of an append that passes the window's end (already counted in length).
    void append_rest(const char* p, std::size_t n);
    bool next_window();
};

// A sink whose only window is the host buffer [buffer, buffer + size).
inline FormatSink host_buffer_sink(char* buffer, std::size_t size) {
    FormatSink s;
    s.pos = buffer;
    s.end = buffer + size;
    return s;
}
