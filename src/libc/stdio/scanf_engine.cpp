/*
 * Turns a guest scan format into one the host's sscanf can run directly on guest memory. A single
 * pass copies the format, replaces length modifiers and counts the pointers the call will need.
 * That count then drives how many argument words are taken, so both must agree on which
 * conversions store something. A refused format returns before an argument is taken or anything is
 * scanned.
 */
#include "libc/stdio/scanf_engine.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "core/cpu/host_fp.h"
#include "core/log.h"
#include "libc/stdio/format_chars.h"

namespace {


// The host modifier that stores the guest's width for conversion c.
std::string_view host_modifier(char c, std::string_view guest) {
    switch (c) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'n':
        if (guest == "L" || guest == "q" || guest == "j" || guest == "ll")
            return "ll";
        if (guest == "h" || guest == "hh")
            return guest;
        // The guest's long is 32 bits, so "%ld" becomes "%d"; a 64-bit host long would write 8
        // bytes over a 4-byte variable.
        return {};
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        // The guest's long double is a double, so "%Lf" becomes "%lf".
        return guest == "l" || guest == "L" ? "l" : "";
    default:
        return {};
    }
}

struct Rewritten {
    std::string format;
    // Includes %n, which takes a pointer although sscanf leaves it out of its result.
    std::uint32_t pointers = 0;  // assigning conversions
    const char* refused = nullptr;  // why the format is refused, else null
};

Rewritten rewrite(const char* p) {
    Rewritten r;
    std::string& out = r.format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += "%%";
            ++p;
            continue;
        }
        out += '%';
        bool assigns = true;
        if (*p == '*') {
            out += *p++;
            assigns = false;
        }
        while (format_is_digit(*p))
            out += *p++;
        const char* modifiers_start = p;
        while (format_is_modifier(*p))
            ++p;
        std::string_view modifiers(modifiers_start, static_cast<std::size_t>(p - modifiers_start));
        if (*p == 0)
            break;
        // The set is copied whole, so a '%' inside it, as in "%[^%]", starts no conversion.
        if (*p == '[') {
            out += modifiers;
            const char* close = p + 1;
            while (*close && *close != ']')
                ++close;
            if (*close == 0) {
                out.append(p);
                break;
            }
            out.append(p, close + 1);
            p = close + 1;
        } else {
            const char c = *p++;
            // An allocating conversion stores a host pointer; a positional argument takes a
            // pointer the count below does not see.
            if (c == 'm')
                r.refused = "allocating %m conversion";
            else if (c == '$')
                r.refused = "positional argument";
            // The guest's pointer is 32 bits wide: scanned as a hexadecimal word.
            out += host_modifier(c, modifiers);
            out += c == 'p' ? 'x' : c;
        }
        // "%d %*s %n" gives 2: the suppressed %*s takes no pointer.
        if (assigns)
            ++r.pointers;
    }
    return r;
}

}  // namespace

std::int32_t guest_sscanf(GuestAddr input, GuestAddr format, GuestVarargs& args) {
    Rewritten r = rewrite(guest_ptr<const char>(format));
    if (!r.refused && r.pointers > guest_scan_max_pointers)
        r.refused = "more than 24 conversions";
    if (r.refused) {
        log_info("HLE: sscanf format \"%s\" refused: %s", guest_ptr<const char>(format), r.refused);
        return -1;
    }
    // Unused slots stay null; sscanf ignores arguments beyond those its format uses.
    void* p[guest_scan_max_pointers] = {};
    for (std::uint32_t i = 0; i < r.pointers; ++i)
        p[i] = guest_ptr(args.take32());
    HostFpScope fp;
    // The call spells out 24 slots, so a change to guest_scan_max_pointers must be matched here
    // and in the refusal text.
    return std::sscanf(guest_ptr<const char>(input), r.format.c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                       p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20],
                       p[21], p[22], p[23]);
}
