#include "libc/stdio/printf_engine.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/cpu/host_fp.h"
#include "libc/stdio/format_chars.h"

namespace {

// One numeric, floating-point or %p conversion is formatted into this many bytes.
constexpr std::size_t conversion_buffer_size = 512;

bool is_flag(char c) { return c == ' ' || c == '#' || c == '\'' || c == '+' || c == '-' || c == '0'; }

template <typename T>
void append_number(std::string& s, T v, int base = 10) {
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, v, base);
    s.append(b, r.ptr);
}

// The host's conversion of one value with the host format `spec`; a failed conversion
// (negative answer) adds nothing, and the buffer is read up to its first zero byte.
template <typename T>
void append_converted(std::string& text, const std::string& spec, T value) {
    char buffer[conversion_buffer_size];
    if (std::snprintf(buffer, sizeof buffer, spec.c_str(), value) > 0)
        text.append(buffer, std::strlen(buffer));
}

// A string conversion with flags, width or precision: measured first, then formatted in
// place at the end of the text.
void append_string_converted(std::string& text, const std::string& spec, const char* s) {
    int n = std::snprintf(nullptr, 0, spec.c_str(), s);
    if (n <= 0)
        return;
    std::size_t at = text.size();
    text.resize(at + static_cast<std::size_t>(n));
    std::snprintf(text.data() + at, static_cast<std::size_t>(n) + 1, spec.c_str(), s);
}

// A guest wide string as bytes: units below 128 as themselves, every other unit as '?'.
std::string narrow_wide(GuestAddr ws) {
    std::string s;
    for (std::uint32_t a = ws;; a += 4) {
        std::uint32_t unit;
        std::memcpy(&unit, guest_ptr(a), 4);
        if (unit == 0)
            return s;
        s += unit < 128 ? static_cast<char>(unit) : '?';
    }
}

// Stores the text's length at the guest address with the width of the %n modifiers.
void store_count(GuestAddr to, std::string_view modifiers, int count, std::size_t length) {
    if (modifiers == "hh") {
        auto v = static_cast<std::uint8_t>(length);
        std::memcpy(guest_ptr(to), &v, 1);
    } else if (modifiers == "h") {
        auto v = static_cast<std::uint16_t>(length);
        std::memcpy(guest_ptr(to), &v, 2);
    } else if (count >= 2) {
        auto v = static_cast<std::uint64_t>(length);
        std::memcpy(guest_ptr(to), &v, 8);
    } else {
        auto v = static_cast<std::uint32_t>(length);
        std::memcpy(guest_ptr(to), &v, 4);
    }
}

void append_integer(std::string& text, std::string& spec, char c, std::string_view modifiers, int count,
                    GuestVarargs& args) {
    if (count >= 2) {
        auto v = static_cast<long long>(args.take64());
        spec += "ll";
        spec += c;
        append_converted(text, spec, v);
        return;
    }
    auto v = static_cast<std::int32_t>(args.take32());
    if (spec.size() == 1 && modifiers.empty() && c != 'c' && c != 'o' && c != 'X') {
        // A bare %d, %i, %u or %x: the same digits without a host call.
        if (c == 'd' || c == 'i')
            append_number(text, v);
        else
            append_number(text, static_cast<std::uint32_t>(v), c == 'x' ? 16 : 10);
        return;
    }
    if (c != 'c' && (modifiers == "h" || modifiers == "hh"))
        spec += modifiers;
    spec += c;
    append_converted(text, spec, static_cast<int>(v));
}

void append_string(std::string& text, std::string& spec, int count, GuestVarargs& args) {
    GuestAddr a = args.take32();
    std::string narrowed;
    const char* s = "(null)";
    if (a != 0 && count >= 1) {
        narrowed = narrow_wide(a);
        s = narrowed.c_str();
    } else if (a != 0) {
        s = guest_ptr<const char>(a);
    }
    if (spec.size() == 1) {
        text.append(s);
        return;
    }
    spec += 's';
    append_string_converted(text, spec, s);
}

}  // namespace

std::string guest_format(GuestAddr format, GuestVarargs& args) {
    const char* p = guest_ptr<const char>(format);
    std::string text;
    text.reserve(128);   // one allocation for most texts
    std::string spec;
    for (;;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            text.append(p);
            return text;
        }
        text.append(p, percent);
        p = percent + 1;
        if (*p == '%') {
            text += '%';
            ++p;
            continue;
        }
        spec.assign(1, '%');
        while (is_flag(*p))
            spec += *p++;
        if (*p == '*') {
            append_number(spec, static_cast<std::int32_t>(args.take32()));
            ++p;
        } else {
            while (format_is_digit(*p))
                spec += *p++;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                // A negative precision counts as none.
                auto precision = static_cast<std::int32_t>(args.take32());
                ++p;
                if (precision >= 0) {
                    spec += '.';
                    append_number(spec, precision);
                }
            } else {
                spec += '.';
                while (format_is_digit(*p))
                    spec += *p++;
            }
        }
        const char* modifiers_start = p;
        int count = 0;
        for (; format_is_modifier(*p); ++p) {
            if (*p == 'L' || *p == 'j' || *p == 'q')
                count = 2;
            else if (*p == 'l')
                ++count;
        }
        std::string_view modifiers(modifiers_start, static_cast<std::size_t>(p - modifiers_start));
        const char c = *p;
        if (c == 0)
            return text;
        ++p;
        switch (c) {
        case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': {
            double v = std::bit_cast<double>(args.take64());
            spec += c;
            HostFpScope fp;
            append_converted(text, spec, v);
            break;
        }
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
            append_integer(text, spec, c, modifiers, count, args);
            break;
        case 'n':
            if (GuestAddr to = args.take32())
                store_count(to, modifiers, count, text.size());
            break;
        case 'p':
            text += "0x";
            append_number(text, args.take32(), 16);
            break;
        case 's':
            append_string(text, spec, count, args);
            break;
        default:
            text += '%';
            text += c;
            break;
        }
    }
}

std::string format_words(Cpu& cpu, int format, int first) {
    GuestVarargs args = GuestVarargs::words(cpu, first);
    return guest_format(arg_word(cpu, format), args);
}

std::string format_va_list(Cpu& cpu, int format, int va_list_word) {
    GuestVarargs args = GuestVarargs::va_list_at(cpu, va_list_word);
    return guest_format(arg_word(cpu, format), args);
}
