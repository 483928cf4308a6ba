// Character classes and case mapping: narrow ones inline and ASCII only ("C" locale, no
// table look-up), wide ones from the host C library in the runtime's C locale.
#include <wctype.h>

#include <cstdint>
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "libc/common/c_locale.h"
#include "libc/common/data_blocks.h"
#include "libc/handler_sets.h"
#include "libc/string/ctype_tables.h"

namespace {

// The argument is the 32-bit register value: EOF (-1) and everything above 127 are in
// no class.
constexpr bool is_upper(std::uint32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(std::uint32_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_alpha(std::uint32_t c) { return is_upper(c) || is_lower(c); }
constexpr bool is_digit(std::uint32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_alnum(std::uint32_t c) { return is_alpha(c) || is_digit(c); }
constexpr bool is_xdigit(std::uint32_t c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The range 9 to 13 covers tab, line feed, vertical tab, form feed and carriage return, so five
// control characters count as space besides ' '.
constexpr bool is_space(std::uint32_t c) { return c == ' ' || (c >= 9 && c <= 13); }
constexpr bool is_blank(std::uint32_t c) { return c == ' ' || c == '\t'; }
// The compare is unsigned, so EOF arrives as 0xFFFFFFFF and fails c < 32. With a signed parameter,
// -1 would pass as a control character.
constexpr bool is_cntrl(std::uint32_t c) { return c < 32 || c == 127; }
constexpr bool is_graph(std::uint32_t c) { return c >= 33 && c <= 126; }
constexpr bool is_print(std::uint32_t c) { return c >= 32 && c <= 126; }
constexpr bool is_punct(std::uint32_t c) { return is_graph(c) && !is_alnum(c); }

// The class test is a template argument, so each instance is a plain function that hle_register
// can take, with no state to carry along. The guest gets exactly 1 or 0.
template <bool (*Class)(std::uint32_t)>
void h_class(Cpu& cpu) {
    set_result(cpu, Class(arg_word(cpu, 0)) ? 1 : 0);
}

// Only 'A' to 'Z' move, by the fixed ASCII distance of 32: 'A' (65) becomes 'a' (97). Everything
// else, EOF and bytes above 127 included, comes back unchanged.
void h_tolower(Cpu& cpu) {
    std::uint32_t c = arg_word(cpu, 0);
    set_result(cpu, is_upper(c) ? c + 32 : c);
}

void h_toupper(Cpu& cpu) {
    std::uint32_t c = arg_word(cpu, 0);
    set_result(cpu, is_lower(c) ? c - 32 : c);
}

// Class bits of the 32-bit Android C library.
constexpr std::uint8_t ct_upper = 0x01, ct_lower = 0x02, ct_digit = 0x04, ct_space = 0x08, ct_punct = 0x10,
                       ct_cntrl = 0x20, ct_hex = 0x40, ct_blank = 0x80;

// Builds one entry of the class table from the same predicates the handlers use, so a table
// look-up in the guest and a call of a handler agree on letters, digits, space, punctuation and
// control characters.
constexpr std::uint8_t ctype_bits(std::uint32_t c) {
    std::uint8_t bits = 0;
    if (is_upper(c))
        bits |= ct_upper;
    if (is_lower(c))
        bits |= ct_lower;
    if (is_digit(c))
        bits |= ct_digit;
    if (is_space(c))
        bits |= ct_space;
    if (is_punct(c))
        bits |= ct_punct;
    if (is_cntrl(c))
        bits |= ct_cntrl;
    // Only the letters A-F and a-f get the hex bit; digits carry just their own bit. '7' gives
    // 0x04, while 'a' gives 0x02 | 0x40 = 0x42, so a hex digit test on the table has to check both
    // bits.
    if (is_alpha(c) && is_xdigit(c))
        bits |= ct_hex;
    // Tab does not get this bit although is_blank accepts it. In the table it is marked as space
    // and control only.
    if (c == ' ')
        bits |= ct_blank;
    return bits;
}
// Pins three entries at compile time: 'A' is upper + hex (0x01 + 0x40), ' ' is space + blank (0x08
// + 0x80), tab is space + control (0x08 + 0x20).
static_assert(ctype_bits('A') == 0x41 && ctype_bits(' ') == 0x88 && ctype_bits('\t') == 0x28);

// Both directions share this loop. Entry i maps character i - 1, so the guest can index with c + 1
// and EOF (-1) lands on entry 0.
GuestAddr make_case_table(bool upper) {
    GuestAddr table = data_block(upper ? "toupper_table" : "tolower_table", 257 * 2);
    auto* bytes = guest_ptr<std::uint8_t>(table);
    for (std::uint32_t i = 0; i < 257; ++i) {
        std::int16_t v = -1;
        if (i > 0) {
            std::uint32_t c = i - 1;
            // Characters 128 to 255 are in neither case class and map to themselves, as positive
            // 16-bit values. In the upper table 'a' (97) sits at entry 98 and holds 65.
            v = static_cast<std::int16_t>(upper ? (is_lower(c) ? c - 32 : c) : (is_upper(c) ? c + 32 : c));
        }
        // Going through the unsigned type makes the byte split below well defined for -1 too,
        // which is stored as FF FF.
        auto u = static_cast<std::uint16_t>(v);
        // Low byte first, whatever the host's byte order: entry 98 of the upper table puts 0x41 at
        // offset 196 and 0x00 at offset 197.
        bytes[2 * i] = static_cast<std::uint8_t>(u);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    return table;
}

// Wide classes and case mapping: the host's, in the runtime's C locale.
template <int (*Class)(wint_t, locale_t)>
void h_wclass(Cpu& cpu) {
    // The host tests may return any nonzero value for a match, so it is reduced to 1 here.
    set_result(cpu, Class(static_cast<wint_t>(arg_word(cpu, 0)), c_locale()) ? 1 : 0);
}

void h_towlower(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(arg_word(cpu, 0)), c_locale())));
}

void h_towupper(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(towupper_l(static_cast<wint_t>(arg_word(cpu, 0)), c_locale())));
}

// wctype descriptors: index + 1 into this table; 0 names no class.
struct WideClass {
    const char* name;
    int (*test)(wint_t, locale_t);
};
// The position in this array is the number the guest holds: "alnum" is 1 and "xdigit" is 12.
// h_wctype hands the number out and h_iswctype takes it back, so the order must not change while
// the guest is running.
constexpr WideClass wide_classes[] = {
    {"alnum", iswalnum_l}, {"alpha", iswalpha_l}, {"blank", iswblank_l}, {"cntrl", iswcntrl_l},
    {"digit", iswdigit_l}, {"graph", iswgraph_l}, {"lower", iswlower_l}, {"print", iswprint_l},
    {"punct", iswpunct_l}, {"space", iswspace_l}, {"upper", iswupper_l}, {"xdigit", iswxdigit_l},
};
constexpr std::uint32_t wide_class_count = sizeof wide_classes / sizeof wide_classes[0];

// The name must match in full and in case: "alpha" gives 2, while "Alpha" matches no entry and
// leaves the descriptor at 0.
void h_wctype(Cpu& cpu) {
    const char* name = arg_ptr<const char>(cpu, 0);
    std::uint32_t descriptor = 0;
    for (std::uint32_t i = 0; i < wide_class_count; ++i) {
        if (std::strcmp(name, wide_classes[i].name) == 0) {
            descriptor = i + 1;
            break;
        }
    }
    set_result(cpu, descriptor);
}

void h_iswctype(Cpu& cpu) {
    auto wc = static_cast<wint_t>(arg_word(cpu, 0));
    std::uint32_t descriptor = arg_word(cpu, 1);
    // The range check has to come before the index. Descriptor 0 would otherwise wrap to
    // 0xFFFFFFFF after the subtraction, and the guest may pass any number.
    bool yes = descriptor >= 1 && descriptor <= wide_class_count && wide_classes[descriptor - 1].test(wc, c_locale());
    set_result(cpu, yes ? 1 : 0);
}

// btowc and wctob: the single-byte characters are ASCII; anything else is WEOF / EOF.
void h_btowc(Cpu& cpu) {
    std::uint32_t c = arg_word(cpu, 0);
    // One rule serves both directions: an ASCII value maps to itself, and an EOF or WEOF input
    // (0xFFFFFFFF) is not below 128, so it gives 0xFFFFFFFF again.
    set_result(cpu, c < 128 ? c : 0xFFFFFFFFu);
}

}  // namespace

GuestAddr make_ctype_table() {
    GuestAddr table = data_block("ctype_table", 257);
    auto* bytes = guest_ptr<std::uint8_t>(table);
    bytes[0] = 0;
    // The last character, 255, fills byte 256, the end of the 257-byte block. Characters from 128
    // up are in no class, so their entries are 0.
    for (std::uint32_t c = 0; c < 256; ++c)
        bytes[1 + c] = ctype_bits(c);
    return table;
}

GuestAddr make_tolower_table() { return make_case_table(false); }
GuestAddr make_toupper_table() { return make_case_table(true); }

void register_ctype_handlers() {
    hle_register("isalnum", h_class<is_alnum>);
    hle_register("isalpha", h_class<is_alpha>);
    hle_register("isprint", h_class<is_print>);
    hle_register("isspace", h_class<is_space>);
    hle_register("isdigit", h_class<is_digit>);
    hle_register("tolower", h_tolower);
    hle_register("toupper", h_toupper);
    hle_register("towlower", h_towlower);
    hle_register("towupper", h_towupper);
    hle_register("wctype", h_wctype);
    hle_register("iswctype", h_iswctype);
    hle_register("btowc", h_btowc);
    hle_register("wctob", h_btowc);
}

void register_ctype_extras() {
    hle_register("isblank", h_class<is_blank>);
    hle_register("islower", h_class<is_lower>);
    hle_register("isupper", h_class<is_upper>);
    hle_register("isxdigit", h_class<is_xdigit>);
    hle_register("iscntrl", h_class<is_cntrl>);
    hle_register("ispunct", h_class<is_punct>);
    hle_register("isgraph", h_class<is_graph>);
    hle_register("iswalpha", h_wclass<iswalpha_l>);
    hle_register("iswdigit", h_wclass<iswdigit_l>);
    hle_register("iswspace", h_wclass<iswspace_l>);
    hle_register("iswcntrl", h_wclass<iswcntrl_l>);
    hle_register("iswlower", h_wclass<iswlower_l>);
    hle_register("iswupper", h_wclass<iswupper_l>);
    hle_register("iswprint", h_wclass<iswprint_l>);
    hle_register("iswpunct", h_wclass<iswpunct_l>);
    hle_register("iswxdigit", h_wclass<iswxdigit_l>);
    hle_register("iswalnum", h_wclass<iswalnum_l>);
    hle_register("iswblank", h_wclass<iswblank_l>);
    hle_register("iswgraph", h_wclass<iswgraph_l>);
}
