// Number conversions (strto*, ato*, wcsto*) in the runtime's C locale, with the 32-bit
// guest's long and unsigned long.
#include <ctype.h>
#include <wctype.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "libc/common/c_locale.h"
#include "libc/handler_sets.h"

namespace {

// Stores the host conversion's end position into the guest word at endptr (when not 0).
// Every conversion starts with the end at the text: the host leaves it unset for a bad
// base, where the guest's C library answers with the text itself.
template <typename Char>
void store_end(GuestAddr endptr, const Char* end) {
    if (endptr == 0)
        return;
    GuestAddr v = to_guest_pointer(end);
    std::memcpy(guest_ptr(endptr), &v, 4);
}

// The guest's long is 32 bits: a 64-bit result outside its range is clamped, with ERANGE.
std::uint32_t clamp_to_long(long long v) {
    if (v > INT32_MAX) {
        errno = ERANGE;
        return 0x7FFFFFFFu;
    }
    if (v < INT32_MIN) {
        errno = ERANGE;
        return 0x80000000u;
    }
    return static_cast<std::uint32_t>(v);
}

// True when the text, after the white space that the conversion skips, starts with '-'.
bool starts_negative(const char* s) {
    while (isspace_l(static_cast<unsigned char>(*s), c_locale()))
        ++s;
    return *s == '-';
}
bool starts_negative(const wchar_t* s) {
    while (iswspace_l(static_cast<wint_t>(*s), c_locale()))
        ++s;
    return *s == L'-';
}

// The guest's unsigned long is 32 bits, and the answer is that of the 32-bit Android C
// library: a magnitude above 0xFFFFFFFF gives 0xFFFFFFFF with ERANGE, else the magnitude,
// negated in 32 bits for a '-' sign ("-1" gives 0xFFFFFFFF).
template <typename Char>
std::uint32_t narrow_to_ulong(unsigned long long v, const Char* text, const Char* end) {
    if (errno == ERANGE)
        return 0xFFFFFFFFu;
    if (end == text)
        return 0;
    bool negative = starts_negative(text);
    unsigned long long magnitude = negative ? 0ull - v : v;
    if (magnitude > 0xFFFFFFFFu) {
        errno = ERANGE;
        return 0xFFFFFFFFu;
    }
    auto m = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - m : m;
}

// The text pointer, the endptr word and the base of a strto* / wcsto* call.
template <typename Char>
struct ConvertArgs {
    const Char* text;
    GuestAddr endptr;
    int base;
};

template <typename Char>
ConvertArgs<Char> convert_args(Cpu& cpu) {
    return {arg_ptr<const Char>(cpu, 0), arg_word(cpu, 1), arg_int(cpu, 2)};
}

void h_strtol(Cpu& cpu) {
    auto a = convert_args<char>(cpu);
    char* end = const_cast<char*>(a.text);
    long long v = strtoll_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result(cpu, clamp_to_long(v));
}

void h_strtoul(Cpu& cpu) {
    auto a = convert_args<char>(cpu);
    char* end = const_cast<char*>(a.text);
    errno = 0;   // as the dispatcher leaves it; ERANGE below then is the conversion's
    unsigned long long v = strtoull_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result(cpu, narrow_to_ulong(v, a.text, end));
}

// strtoll, strtoimax, strtoll_l (the locale argument is not looked at).
void h_strtoll(Cpu& cpu) {
    auto a = convert_args<char>(cpu);
    char* end = const_cast<char*>(a.text);
    long long v = strtoll_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result64(cpu, static_cast<std::uint64_t>(v));
}

// strtoull, strtoumax, strtoull_l.
void h_strtoull(Cpu& cpu) {
    auto a = convert_args<char>(cpu);
    char* end = const_cast<char*>(a.text);
    unsigned long long v = strtoull_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result64(cpu, v);
}

// strtod, strtold, strtold_l: the guest's long double is a double.
void h_strtod(Cpu& cpu) {
    char* end = arg_ptr<char>(cpu, 0);
    double v = strtod_l(end, &end, c_locale());
    store_end(arg_word(cpu, 1), end);
    set_result_double(cpu, v);
}

void h_strtof(Cpu& cpu) {
    char* end = arg_ptr<char>(cpu, 0);
    float v = strtof_l(end, &end, c_locale());
    store_end(arg_word(cpu, 1), end);
    set_result_float(cpu, v);
}

// atoi is (int) strtol(s, 0, 10) of the host, and atol the low 32 bits of the host's
// 64-bit long.
void h_atoi(Cpu& cpu) {
    long long v = strtoll_l(arg_ptr<const char>(cpu, 0), nullptr, 10, c_locale());
    set_result(cpu, static_cast<std::uint32_t>(v));
}

void h_atoll(Cpu& cpu) {
    set_result64(cpu, static_cast<std::uint64_t>(strtoll_l(arg_ptr<const char>(cpu, 0), nullptr, 10, c_locale())));
}

void h_atof(Cpu& cpu) {
    set_result_double(cpu, strtod_l(arg_ptr<const char>(cpu, 0), nullptr, c_locale()));
}

// wcstol clamps like strtol and wcstoul narrows like strtoul: the guest's long is 32 bits
// there too, as in the 32-bit Android C library.
void h_wcstol(Cpu& cpu) {
    auto a = convert_args<wchar_t>(cpu);
    wchar_t* end = const_cast<wchar_t*>(a.text);
    long long v = wcstoll_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result(cpu, clamp_to_long(v));
}

void h_wcstoul(Cpu& cpu) {
    auto a = convert_args<wchar_t>(cpu);
    wchar_t* end = const_cast<wchar_t*>(a.text);
    errno = 0;
    unsigned long long v = wcstoull_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result(cpu, narrow_to_ulong(v, a.text, end));
}

void h_wcstoll(Cpu& cpu) {
    auto a = convert_args<wchar_t>(cpu);
    wchar_t* end = const_cast<wchar_t*>(a.text);
    long long v = wcstoll_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result64(cpu, static_cast<std::uint64_t>(v));
}

void h_wcstoull(Cpu& cpu) {
    auto a = convert_args<wchar_t>(cpu);
    wchar_t* end = const_cast<wchar_t*>(a.text);
    unsigned long long v = wcstoull_l(a.text, &end, a.base, c_locale());
    store_end(a.endptr, end);
    set_result64(cpu, v);
}

void h_wcstod(Cpu& cpu) {
    wchar_t* end = arg_ptr<wchar_t>(cpu, 0);
    double v = wcstod_l(end, &end, c_locale());
    store_end(arg_word(cpu, 1), end);
    set_result_double(cpu, v);
}

void h_wcstof(Cpu& cpu) {
    wchar_t* end = arg_ptr<wchar_t>(cpu, 0);
    float v = wcstof_l(end, &end, c_locale());
    store_end(arg_word(cpu, 1), end);
    set_result_float(cpu, v);
}

}  // namespace

void register_convert_handlers() {
    hle_register("strtol", h_strtol);
    hle_register("strtoul", h_strtoul);
    hle_register("strtod", h_strtod);
    hle_register("strtof", h_strtof);
    hle_register("atoi", h_atoi);
    hle_register("atof", h_atof);
}

void register_convert_extras() {
    hle_register("atol", h_atoi);
    hle_register("atoll", h_atoll);
    hle_register("strtoll", h_strtoll);
    hle_register("strtoull", h_strtoull);
    hle_register("strtoimax", h_strtoll);
    hle_register("strtoumax", h_strtoull);
    hle_register("strtoll_l", h_strtoll);
    hle_register("strtoull_l", h_strtoull);
    hle_register("strtold_l", h_strtod);
    hle_register("strtold", h_strtod);
    hle_register("wcstol", h_wcstol);
    hle_register("wcstoul", h_wcstoul);
    hle_register("wcstoll", h_wcstoll);
    hle_register("wcstoull", h_wcstoull);
    hle_register("wcstod", h_wcstod);
    hle_register("wcstof", h_wcstof);
}
