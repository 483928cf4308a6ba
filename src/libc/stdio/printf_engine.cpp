#include "libc/stdio/printf_engine.h"

#include <algorithm>
#include <bit>
#include <cerrno>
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
// A conversion longer than this fails, as the host's does (its answer is an int).
constexpr std::int64_t int_max = INT32_MAX;
// Widths and precisions up to this go to the host as they are; larger ones are brought
// down first (see convert).
constexpr std::int64_t host_limit = 2048;

constexpr char flag_chars[] = " #'+-0";

// The flags, width and precision of one conversion.
struct Spec {
    unsigned flags = 0;           // bit i: flag_chars[i] was given
    std::int64_t width = -1;      // -1: none
    std::int64_t precision = -1;  // -1: none
    bool too_large = false;       // a width or precision beyond INT_MAX

    bool plain() const { return flags == 0 && width < 0 && precision < 0; }
    bool has(char flag) const;
};

// The bit of a flag byte in Spec::flags; -1 for any other byte.
int flag_bit(char c) {
    const char* f = c ? std::strchr(flag_chars, c) : nullptr;
    return f ? static_cast<int>(f - flag_chars) : -1;
}

bool Spec::has(char flag) const { return flags & (1u << flag_bit(flag)); }

// Decimal digits at p, stepped over; a value beyond INT_MAX sets too_large.
std::int64_t read_digits(const char*& p, bool& too_large) {
    std::int64_t v = 0;
    for (; format_is_digit(*p); ++p)
        if (v <= int_max)
            v = v * 10 + (*p - '0');
    too_large |= v > int_max;
    return v;
}

// Writes v's digits at `to`, which has room for 24 bytes; returns their end.
template <typename T>
char* write_number(char* to, T v, int base = 10) {
    return std::to_chars(to, to + 24, v, base).ptr;
}

template <typename T>
void append_number(FormatSink& out, T v, int base = 10) {
    char b[24];
    out.append(b, static_cast<std::size_t>(write_number(b, v, base) - b));
}

// The host format "%", flags, width, precision, modifier, c; a width of 0 or less is left out.
void host_spec(char* to, const Spec& s, std::int64_t width, std::int64_t precision, const char* modifier, char c) {
    *to++ = '%';
    for (int i = 0; flag_chars[i]; ++i)
        if (s.flags & (1u << i))
            *to++ = flag_chars[i];
    if (width > 0)
        to = write_number(to, width);
    if (precision >= 0) {
        *to++ = '.';
        to = write_number(to, precision);
    }
    while (*modifier)
        *to++ = *modifier++;
    *to++ = c;
    *to = 0;
}

// The host's conversion of one value, its first 511 bytes (up to a zero byte). A width or
// precision above host_limit is brought down first, keeping those bytes and the length:
// beyond the limit a precision either changes nothing or (`grows`) adds one zero digit per
// unit, all past the first 511 bytes, and a width only adds padding.
template <typename T>
void convert(FormatSink& out, const Spec& s, const char* modifier, char c, T value, bool grows) {
    if (s.too_large) {
        errno = EOVERFLOW;
        return;
    }
    std::int64_t width = s.width, precision = s.precision, grown = 0;
    if (width > host_limit || precision > host_limit) {
        if (precision > host_limit) {
            grown = grows ? precision - host_limit : 0;
            precision = host_limit;
        }
        // Padding of at least 511 bytes stays at least 511 bytes.
        width = std::min<std::int64_t>(width - grown, 2 * host_limit + conversion_buffer_size);
    }
    char spec[64];  // at most 32 bytes are used; the rest is write_number's room
    host_spec(spec, s, width, precision, modifier, c);
    char buffer[conversion_buffer_size];
    const int n = std::snprintf(buffer, sizeof buffer, spec, value);
    if (n <= 0)
        return;
    if (std::max<std::int64_t>(s.width, n + grown) > int_max) {
        errno = EOVERFLOW;
        return;
    }
    out.append(buffer, std::strlen(buffer));
}

// A guest wide string: its units up to the first 0 unit, at most `limit` of them.
std::uint64_t wide_length(GuestAddr ws, std::uint64_t limit) {
    std::uint64_t n = 0;
    for (std::uint32_t a = ws; n < limit; a += 4, ++n) {
        std::uint32_t unit;
        std::memcpy(&unit, guest_ptr(a), 4);
        if (unit == 0)
            break;
    }
    return n;
}

// The first n units of a guest wide string as bytes: units below 128 as themselves, every
// other unit as '?'.
void append_narrowed(FormatSink& out, GuestAddr ws, std::uint64_t n) {
    char chunk[256];
    while (n) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof chunk));
        for (std::size_t i = 0; i < k; ++i, ws += 4) {
            std::uint32_t unit;
            std::memcpy(&unit, guest_ptr(ws), 4);
            chunk[i] = unit < 128 ? static_cast<char>(unit) : '?';
        }
        out.append(chunk, k);
        n -= k;
    }
}

// Stores the text's length at the guest address with the width of the %n modifiers.
void store_count(GuestAddr to, std::string_view modifiers, int count, std::uint64_t length) {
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

void convert_integer(FormatSink& out, const Spec& s, char c, std::string_view modifiers, int count,
                     GuestVarargs& args) {
    const bool grows = c != 'c';  // a precision adds digits, but not to %c
    if (count >= 2) {
        convert(out, s, "ll", c, static_cast<long long>(args.take64()), grows);
        return;
    }
    auto v = static_cast<std::int32_t>(args.take32());
    if (s.plain() && modifiers.empty() && c != 'c' && c != 'o' && c != 'X') {
        // A bare %d, %i, %u or %x: the same digits without a host call.
        if (c == 'd' || c == 'i')
            append_number(out, v);
        else
            append_number(out, static_cast<std::uint32_t>(v), c == 'x' ? 16 : 10);
        return;
    }
    const char* modifier = c == 'c' ? "" : modifiers == "h" ? "h" : modifiers == "hh" ? "hh" : "";
    convert(out, s, modifier, c, static_cast<int>(v), grows);
}

void convert_double(FormatSink& out, const Spec& s, char c, GuestVarargs& args) {
    const std::uint64_t bits = args.take64();
    constexpr std::uint64_t exponent = 0x7FF0000000000000ull;
    // Infinities and NaNs have no digits for a precision; %g keeps its trailing zeros
    // only with '#'.
    const bool grows = (bits & exponent) != exponent && (c != 'g' && c != 'G' ? true : s.has('#'));
    HostFpScope fp;
    convert(out, s, "", c, std::bit_cast<double>(bits), grows);
}

// %p: 0x and lowercase hex digits (0x0 for null), shaped like the host's %p: the width pads
// with blanks, on the right with '-', or with zeros after the 0x with '0' and no
// precision; a precision is the least number of digits. '+' and ' ' give no sign (an
// address has none) and '#' and ''' change nothing. Cut at 511 bytes, as the other
// numeric conversions.
void convert_pointer(FormatSink& out, const Spec& s, std::uint32_t v) {
    char digits[24];
    const auto nd = static_cast<std::uint64_t>(write_number(digits, v, 16) - digits);
    if (s.plain()) {
        out.append("0x", 2);
        out.append(digits, nd);
        return;
    }
    if (s.too_large) {
        errno = EOVERFLOW;
        return;
    }
    const std::uint64_t precision = s.precision < 0 ? 0 : static_cast<std::uint64_t>(s.precision);
    const std::uint64_t zeros = precision > nd ? precision - nd : 0;
    const std::uint64_t body = 2 + zeros + nd;
    const std::uint64_t width = s.width < 0 ? 0 : static_cast<std::uint64_t>(s.width);
    const std::uint64_t pad = width > body ? width - body : 0;
    if (body + pad > static_cast<std::uint64_t>(int_max)) {
        errno = EOVERFLOW;
        return;
    }
    const bool left = s.has('-'), zero_pad = !left && s.has('0') && s.precision < 0;
    char buffer[conversion_buffer_size - 1];
    FormatSink piece = host_buffer_sink(buffer, sizeof buffer);
    if (!left && !zero_pad)
        piece.fill(' ', pad);
    piece.append("0x", 2);
    piece.fill('0', zero_pad ? pad : zeros);
    piece.append(digits, nd);
    if (left)
        piece.fill(' ', pad);
    out.append(buffer, static_cast<std::size_t>(piece.pos - buffer));
}

// %s and %ls; only the width, the precision (a byte or unit count) and '-' shape them.
void convert_string(FormatSink& out, const Spec& s, int count, GuestVarargs& args) {
    const GuestAddr a = args.take32();
    const bool wide = a != 0 && count >= 1;
    const char* narrow = a == 0 ? "(null)" : guest_ptr<const char>(a);
    if (s.plain() && !wide) {
        out.append(narrow, std::strlen(narrow));
        return;
    }
    if (s.too_large) {
        errno = EOVERFLOW;
        return;
    }
    const std::uint64_t limit = s.precision < 0 ? UINT32_MAX : static_cast<std::uint64_t>(s.precision);
    const std::uint64_t n = wide ? wide_length(a, limit) : strnlen(narrow, limit);
    const std::uint64_t width = s.width < 0 ? 0 : static_cast<std::uint64_t>(s.width);
    const std::uint64_t pad = width > n ? width - n : 0;
    if (n + pad > static_cast<std::uint64_t>(int_max)) {
        errno = EOVERFLOW;
        return;
    }
    const bool left = s.has('-');
    if (!left)
        out.fill(' ', pad);
    if (wide)
        append_narrowed(out, a, n);
    else
        out.append(narrow, n);
    if (left)
        out.fill(' ', pad);
}

}  // namespace

void guest_format(GuestAddr format, GuestVarargs& args, FormatSink& out) {
    const char* p = guest_ptr<const char>(format);
    for (;;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out.append(p, std::strlen(p));
            return;
        }
        out.append(p, static_cast<std::size_t>(percent - p));
        p = percent + 1;
        if (*p == '%') {
            out.put('%');
            ++p;
            continue;
        }
        Spec s;
        for (int bit; (bit = flag_bit(*p)) >= 0; ++p)
            s.flags |= 1u << bit;
        if (*p == '*') {
            // A negative width is the '-' flag with its size.
            const auto width = static_cast<std::int32_t>(args.take32());
            ++p;
            if (width < 0)
                s.flags |= 1u << flag_bit('-');
            s.width = width < 0 ? -static_cast<std::int64_t>(width) : width;
            s.too_large |= s.width > int_max;
        } else if (format_is_digit(*p)) {
            s.width = read_digits(p, s.too_large);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                // A negative precision counts as none.
                const auto precision = static_cast<std::int32_t>(args.take32());
                ++p;
                if (precision >= 0)
                    s.precision = precision;
            } else {
                s.precision = read_digits(p, s.too_large);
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
            return;
        ++p;
        switch (c) {
        case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
            convert_double(out, s, c, args);
            break;
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
            convert_integer(out, s, c, modifiers, count, args);
            break;
        case 'n':
            if (GuestAddr to = args.take32())
                store_count(to, modifiers, count, out.length);
            break;
        case 'p':
            convert_pointer(out, s, args.take32());
            break;
        case 's':
            convert_string(out, s, count, args);
            break;
        default:
            out.put('%');
            out.put(c);
            break;
        }
    }
}

void format_words(Cpu& cpu, int format, int first, FormatSink& out) {
    GuestVarargs args = GuestVarargs::words(cpu, first);
    guest_format(arg_word(cpu, format), args, out);
}

void format_va_list(Cpu& cpu, int format, int va_list_word, FormatSink& out) {
    GuestVarargs args = GuestVarargs::va_list_at(cpu, va_list_word);
    guest_format(arg_word(cpu, format), args, out);
}
