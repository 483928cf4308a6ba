// Wide strings, multibyte conversions (the host's UTF-8, in the runtime's C locale) and
// wcsftime. A guest mbstate_t is never read or written: each restartable conversion uses
// a fresh zero host state.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "libc/common/c_locale.h"
#include "libc/common/guest_tm.h"
#include "libc/handler_sets.h"
#include "libc/string/wide_compare.h"

namespace {

constexpr std::uint32_t incomplete = 0xFFFFFFFEu;   // (size_t) -2 in 32 bits

void h_wcslen(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(std::wcslen(arg_ptr<const wchar_t>(cpu, 0))));
}

// No collation in the "C" locale.
void h_wcscoll(Cpu& cpu) {
    set_result(cpu, guest_wcscmp(arg_ptr<const std::uint32_t>(cpu, 0), arg_ptr<const std::uint32_t>(cpu, 1)));
}

// Same scheme as the narrow h_strxfrm, with n and the result counted in characters, not bytes. A
// result >= n tells the guest that the copy was cut; with n of 0 the destination is not touched.
void h_wcsxfrm(Cpu& cpu) {
    wchar_t* dst = arg_ptr<wchar_t>(cpu, 0);
    const wchar_t* src = arg_ptr<const wchar_t>(cpu, 1);
    std::uint32_t n = arg_word(cpu, 2);
    std::size_t len = std::wcslen(src);
    if (n != 0) {
        std::wcsncpy(dst, src, n);
        if (len >= n)
            dst[n - 1] = 0;
    }
    set_result(cpu, static_cast<std::uint32_t>(len));
}

// Returns the bytes used by one character, or 0 for the terminator. Since no state is kept between
// calls, a character split over two calls is not joined.
void h_mbrtowc(Cpu& cpu) {
    auto* pwc = arg_ptr<std::uint32_t>(cpu, 0);
    const char* s = arg_ptr<const char>(cpu, 1);
    std::uint32_t n = arg_word(cpu, 2);
    if (!s) {
        set_result(cpu, 0);
        return;
    }
    if (n == 0) {
        set_result(cpu, incomplete);
        return;
    }
    auto b = static_cast<unsigned char>(s[0]);
    // ASCII needs no conversion, so the common case is settled without switching the locale. The
    // character is stored only if the guest gave a place for it.
    if (b < 0x80) {
        if (pwc)
            *pwc = b;
        set_result(cpu, b != 0 ? 1 : 0);
        return;
    }
    int saved = errno;
    wchar_t wc = 0;
    std::mbstate_t state{};
    std::size_t r;
    {
        // mbrtowc takes no locale argument and uses the one in force, so the C locale is set just
        // around the call. The scope ends before errno is put back below.
        CLocaleScope scope;
        r = std::mbrtowc(&wc, s, n, &state);
    }
    if (r == static_cast<std::size_t>(-1) || r == static_cast<std::size_t>(-2)) {
        // Never reported: the byte is taken as one character of its own value.
        errno = saved;
        // For E9 followed by 'a', which is not valid UTF-8, the guest gets character 0xE9 and
        // length 1, so a decoding loop moves on. A sequence cut short by n is treated alike, while
        // a valid C3 A9 gives 0xE9 and length 2.
        wc = static_cast<wchar_t>(b);
        r = 1;
    }
    if (pwc)
        *pwc = static_cast<std::uint32_t>(wc);
    set_result(cpu, static_cast<std::uint32_t>(r));
}

void h_mbrlen(Cpu& cpu) {
    const char* s = arg_ptr<const char>(cpu, 0);
    std::uint32_t n = arg_word(cpu, 1);
    if (!s) {
        set_result(cpu, 0);
        return;
    }
    if (n == 0) {
        set_result(cpu, incomplete);
        return;
    }
    std::mbstate_t state{};
    CLocaleScope scope;
    // Unlike h_mbrtowc, this passes bad and incomplete input on: -1 becomes 0xFFFFFFFF and -2
    // becomes 0xFFFFFFFE after the cast.
    set_result(cpu, static_cast<std::uint32_t>(std::mbrlen(s, n, &state)));
}

void h_mbtowc(Cpu& cpu) {
    auto* pwc = arg_ptr<std::uint32_t>(cpu, 0);
    const char* s = arg_ptr<const char>(cpu, 1);
    std::uint32_t n = arg_word(cpu, 2);
    // A null string asks whether the encoding has shift states; 0 says it has none.
    if (!s) {
        set_result(cpu, 0);
        return;
    }
    int saved = errno;
    wchar_t wc = 0;
    int r;
    {
        CLocaleScope scope;
        // This host function keeps a hidden state of its own, so a failed call has to be followed
        // by a reset or it could affect the next conversion.
        r = std::mbtowc(&wc, s, n);
        if (r < 0)
            std::mbtowc(nullptr, nullptr, 0);   // drop the partial character from its state
    }
    if (r < 0) {
        // As in h_mbrtowc, the failure is hidden from the guest: errno is restored and the first
        // byte stands for itself with length 1.
        errno = saved;
        wc = static_cast<wchar_t>(static_cast<unsigned char>(s[0]));
        r = 1;
    }
    if (pwc)
        *pwc = static_cast<std::uint32_t>(wc);
    set_result(cpu, static_cast<std::uint32_t>(r));
}

void h_wcrtomb(Cpu& cpu) {
    char* buf = arg_ptr<char>(cpu, 0);
    std::uint32_t wc = arg_word(cpu, 1);
    // A null buffer stands for converting the terminator, which takes one byte.
    if (!buf) {
        set_result(cpu, 1);
        return;
    }
    if (wc <= 127) {
        buf[0] = static_cast<char>(wc);
        set_result(cpu, 1);
        return;
    }
    std::mbstate_t state{};
    CLocaleScope scope;
    // Writes up to four bytes without a size check, as the interface has no size: U+20AC gives E2
    // 82 AC and 3. A value that can't be encoded returns 0xFFFFFFFF.
    set_result(cpu, static_cast<std::uint32_t>(std::wcrtomb(buf, static_cast<wchar_t>(wc), &state)));
}

// The string conversions: the guest's source pointer word is read into a host pointer and,
// with a destination, written back (0 once the whole string was converted).
template <typename Src, typename Convert>
void convert_string(Cpu& cpu, GuestAddr srcp, bool has_dst, Convert convert) {
    GuestAddr src_word;
    // The guest's pointer is 4 bytes wide, but the host functions expect the address of an 8-byte
    // one. They therefore work on the local p, never on the guest's word itself.
    std::memcpy(&src_word, guest_ptr(srcp), 4);
    const Src* p = guest_ptr<const Src>(src_word);
    std::mbstate_t state{};
    std::size_t r;
    {
        CLocaleScope scope;
        // The call moves p: to null at the end of the string, to the offending character on an
        // error, or to the first unconverted one when the output is full.
        r = convert(&p, &state);
    }
    // Without a destination the call only measures, and the guest's pointer must stay put so that
    // a second call can do the real conversion from the same start.
    if (has_dst) {
        GuestAddr back = to_guest_pointer(p);
        std::memcpy(guest_ptr(srcp), &back, 4);
    }
    set_result(cpu, static_cast<std::uint32_t>(r));
}

void h_mbsrtowcs(Cpu& cpu) {
    wchar_t* dst = arg_ptr<wchar_t>(cpu, 0);
    std::uint32_t len = arg_word(cpu, 2);
    convert_string<char>(cpu, arg_word(cpu, 1), dst != nullptr, [&](const char** p, std::mbstate_t* st) {
        // len counts wide characters in the output. It has no meaning without a destination, so 0
        // is passed then and the whole string is measured.
        return std::mbsrtowcs(dst, p, dst ? len : 0, st);
    });
}

void h_mbsnrtowcs(Cpu& cpu) {
    wchar_t* dst = arg_ptr<wchar_t>(cpu, 0);
    std::uint32_t nms = arg_word(cpu, 2);
    std::uint32_t len = arg_word(cpu, 3);
    convert_string<char>(cpu, arg_word(cpu, 1), dst != nullptr, [&](const char** p, std::mbstate_t* st) {
        // Two limits apply: nms bounds the source bytes read and len the wide characters written.
        return mbsnrtowcs(dst, p, nms, dst ? len : 0, st);
    });
}

void h_wcsnrtombs(Cpu& cpu) {
    char* dst = arg_ptr<char>(cpu, 0);
    std::uint32_t nwc = arg_word(cpu, 2);
    std::uint32_t len = arg_word(cpu, 3);
    convert_string<wchar_t>(cpu, arg_word(cpu, 1), dst != nullptr, [&](const wchar_t** p, std::mbstate_t* st) {
        // The units are the other way round here: nwc counts wide source characters and len counts
        // output bytes. Src is wchar_t, so the saved position moves in steps of 4 bytes.
        return wcsnrtombs(dst, p, nwc, dst ? len : 0, st);
    });
}

void h_wcsftime(Cpu& cpu) {
    // The guest's time record is converted into a host one, since the host function can't read the
    // 32-bit layout directly.
    std::tm t = host_tm_from_guest(arg_word(cpu, 3));
    // The size is in wide characters, terminator included. When the text does not fit, the result
    // is 0 and the buffer contents can't be relied on.
    std::size_t r = wcsftime_l(arg_ptr<wchar_t>(cpu, 0), arg_word(cpu, 1), arg_ptr<const wchar_t>(cpu, 2), &t,
                               c_locale());
    set_result(cpu, static_cast<std::uint32_t>(r));
}

void h_swprintf(Cpu& cpu) {
    set_result(cpu, 0xFFFFFFFFu);
}

}  // namespace

void register_wide_handlers() {
    hle_register("wcslen", h_wcslen);
    hle_register("wcscoll", h_wcscoll);
    hle_register("wcsxfrm", h_wcsxfrm);
    hle_register("mbrtowc", h_mbrtowc);
    hle_register("wcrtomb", h_wcrtomb);
    hle_register("wcsftime", h_wcsftime);
}

void register_wide_extras() {
    hle_register("mbrlen", h_mbrlen);
    hle_register("mbtowc", h_mbtowc);
    hle_register("mbsrtowcs", h_mbsrtowcs);
    hle_register("mbsnrtowcs", h_mbsnrtowcs);
    hle_register("wcsnrtombs", h_wcsnrtombs);
    hle_register("swprintf", h_swprintf);
}
