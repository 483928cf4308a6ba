// Narrow string handlers: forwarded functions, the ones implemented here (stpcpy,
// strlcpy, strxfrm, strtok, strerror_r, strsignal, basename) and the fortify variants.
#include <strings.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/keep_errno.h"
#include "libc/common/c_locale.h"
#include "libc/common/guest_pointers.h"
#include "libc/handler_sets.h"

namespace {

// strtok's saved position, one for the whole process (0: none saved).
std::atomic<GuestAddr> strtok_position{0};

void h_strlen(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(std::strlen(arg_ptr<const char>(cpu, 0))));
}

void h_strnlen(Cpu& cpu) {
    // Looks at no more than the given number of bytes and returns that number when no terminator
    // is found, so the text need not be terminated.
    set_result(cpu, static_cast<std::uint32_t>(strnlen(arg_ptr<const char>(cpu, 0), arg_word(cpu, 1))));
}

void h_strcmp(Cpu& cpu) {
    set_result(cpu, std::strcmp(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1)));
}

void h_strncmp(Cpu& cpu) {
    set_result(cpu, std::strncmp(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1), arg_word(cpu, 2)));
}

void h_strcasecmp(Cpu& cpu) {
    // The explicit locale keeps case folding independent of whatever locale the host process or
    // thread has set.
    set_result(cpu, strcasecmp_l(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1), c_locale()));
}

void h_strncasecmp(Cpu& cpu) {
    set_result(cpu, strncasecmp_l(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1), arg_word(cpu, 2),
                                  c_locale()));
}

void h_strcpy(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    std::strcpy(guest_ptr<char>(dst), arg_ptr<const char>(cpu, 1));
    set_result(cpu, dst);
}

void h_strncpy(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    // Standard strncpy rules hold for the guest: a short source is padded with zeros up to the
    // count, and a source of count or more bytes leaves no terminator.
    std::strncpy(guest_ptr<char>(dst), arg_ptr<const char>(cpu, 1), arg_word(cpu, 2));
    set_result(cpu, dst);
}

void h_strcat(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    std::strcat(guest_ptr<char>(dst), arg_ptr<const char>(cpu, 1));
    set_result(cpu, dst);
}

void h_strncat(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    // The count limits the bytes taken from the source, not the size of the destination, and a
    // terminator is added after them.
    std::strncat(guest_ptr<char>(dst), arg_ptr<const char>(cpu, 1), arg_word(cpu, 2));
    set_result(cpu, dst);
}

void h_strchr(Cpu& cpu) {
    // Searching for 0 finds the terminator, so it returns the address of the end of the string and
    // not 0.
    set_result(cpu, to_guest_pointer(std::strchr(arg_ptr<const char>(cpu, 0), arg_int(cpu, 1))));
}

void h_strrchr(Cpu& cpu) {
    set_result(cpu, to_guest_pointer(std::strrchr(arg_ptr<const char>(cpu, 0), arg_int(cpu, 1))));
}

void h_strstr(Cpu& cpu) {
    set_result(cpu, to_guest_pointer(std::strstr(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1))));
}

// strpbrk and __strchr_chk keep the low 32 bits of the host result without the check.
void h_strpbrk(Cpu& cpu) {
    const char* p = std::strpbrk(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1));
    // No match is a null pointer, which stays 0 after the cast.
    set_result(cpu, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)));
}

void h_strchr_chk(Cpu& cpu) {
    const char* p = std::strchr(arg_ptr<const char>(cpu, 0), arg_int(cpu, 1));
    set_result(cpu, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)));
}

void h_strcspn(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(std::strcspn(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1))));
}

void h_strspn(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(std::strspn(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1))));
}

// No collation in the "C" locale.
void h_strcoll(Cpu& cpu) {
    // Plain byte order is the collation order of this locale, so the arguments, still in their
    // registers, are simply passed on.
    h_strcmp(cpu);
}

void h_stpcpy(Cpu& cpu) {
    GuestAddr dst = arg_word(cpu, 0);
    const char* src = arg_ptr<const char>(cpu, 1);
    std::uint32_t len = static_cast<std::uint32_t>(std::strlen(src));
    // The + 1 takes the terminator along.
    std::memmove(guest_ptr(dst), src, std::size_t{len} + 1);
    // Returns the address of the terminator, not of the start: copying "abc" to 0x1000 gives
    // 0x1003, where a caller can append the next piece.
    set_result(cpu, dst + len);
}

// Returns the full source length whether or not it fitted, so the guest detects truncation by a
// result >= size. With "hello" and size 4, "hel" and a terminator are written and 5 is returned.
void h_strlcpy(Cpu& cpu) {
    char* dst = arg_ptr<char>(cpu, 0);
    const char* src = arg_ptr<const char>(cpu, 1);
    std::uint32_t size = arg_word(cpu, 2);
    std::size_t len = std::strlen(src);
    // Size 0 means there is no room even for a terminator. The check also keeps size - 1 from
    // wrapping to 0xFFFFFFFF.
    if (size != 0) {
        std::size_t n = len < size - 1 ? len : size - 1;
        std::memmove(dst, src, n);
        dst[n] = 0;
    }
    set_result(cpu, static_cast<std::uint32_t>(len));
}

// "C" locale: the transformed string is the string itself.
void h_strxfrm(Cpu& cpu) {
    char* dst = arg_ptr<char>(cpu, 0);
    const char* src = arg_ptr<const char>(cpu, 1);
    std::uint32_t n = arg_word(cpu, 2);
    std::size_t len = std::strlen(src);
    // With n of 0 nothing is written and the destination may be null; the guest uses such a call
    // to learn the length it needs.
    if (n != 0) {
        std::strncpy(dst, src, n);
        // strncpy leaves no terminator when the source fills the buffer, so the last byte is given
        // up for it. "abcd" with n = 3 stores "ab" and returns 4, which tells the guest the result
        // was cut.
        if (len >= n)
            dst[n - 1] = 0;
    }
    set_result(cpu, static_cast<std::uint32_t>(len));
}

// Works in place, writing a 0 over the delimiter after each token. For "a,,b" split at ",", the
// first call returns "a" and saves offset 2, the second skips the other comma and returns "b", and
// the third returns 0. As the position is shared, two scans can't be interleaved.
void h_strtok(Cpu& cpu) {
    GuestAddr s = arg_word(cpu, 0);
    const char* delimiters = arg_ptr<const char>(cpu, 1);
    if (s != 0) {
        strtok_position.store(s);
    } else {
        s = strtok_position.load();
        if (s == 0) {
            set_result(cpu, 0);
            return;
        }
    }
    char* p = guest_ptr<char>(s);
    p += std::strspn(p, delimiters);
    // Only delimiters were left. Clearing the position makes later calls with a null string return
    // 0 too, until a new string is given.
    if (*p == 0) {
        strtok_position.store(0);
        set_result(cpu, 0);
        return;
    }
    GuestAddr token = to_guest_pointer(p);
    char* end = p + std::strcspn(p, delimiters);
    if (*end != 0) {
        *end = 0;
        // The scan resumes just past the byte that was overwritten; saving end itself would make
        // the next call stop at the new terminator.
        strtok_position.store(to_guest_pointer(end + 1));
    } else {
        strtok_position.store(0);
    }
    set_result(cpu, token);
}

// Message texts are those of the C locale, whatever the process's LC_MESSAGES.
const char* c_strerror(int errnum) {
    // Looking up a text for an unknown number may set errno, and asking for a message must not
    // disturb the error being reported.
    KeepErrno keep;
    return strerror_l(errnum, c_locale());
}

void h_strerror(Cpu& cpu) {
    // The guest needs an address in its own memory, so the host's text can't be returned as a
    // pointer directly.
    set_result(cpu, shared_guest_string(c_strerror(arg_int(cpu, 0))));
}

void h_strerror_r(Cpu& cpu) {
    const char* text = c_strerror(arg_int(cpu, 0));
    char* buf = arg_ptr<char>(cpu, 1);
    std::uint32_t buflen = arg_word(cpu, 2);
    if (buflen != 0) {
        // Copies at most buflen - 1 bytes, and the line below ends the text in the last byte. A
        // message too long for the buffer is cut, and the result is still 0.
        std::strncpy(buf, text, buflen - 1);
        buf[buflen - 1] = 0;
    }
    set_result(cpu, 0);
}

void h_strsignal(Cpu& cpu) {
    set_result(cpu, intern_guest_string("signal"));
}

// The position after the last '/', computed in guest addresses; the path is not changed.
void h_basename(Cpu& cpu) {
    GuestAddr path = arg_word(cpu, 0);
    const char* p = guest_ptr<const char>(path);
    const char* slash = std::strrchr(p, '/');
    // For "/a/b.txt" the last slash is at offset 2, so the result is path + 3. Without a slash the
    // path itself is returned, and a path ending in '/' gives the empty string at its end.
    set_result(cpu, slash ? path + static_cast<std::uint32_t>(slash - p) + 1 : path);
}

}  // namespace

void register_string_handlers() {
    hle_register("strlen", h_strlen);
    hle_register("strcmp", h_strcmp);
    hle_register("strncmp", h_strncmp);
    hle_register("strncasecmp", h_strncasecmp);
    hle_register("strcasecmp", h_strcasecmp);
    hle_register("strcpy", h_strcpy);
    hle_register("strncpy", h_strncpy);
    hle_register("strcat", h_strcat);
    hle_register("strchr", h_strchr);
    hle_register("strrchr", h_strrchr);
    hle_register("strstr", h_strstr);
    hle_register("strcoll", h_strcoll);
    hle_register("strxfrm", h_strxfrm);
    hle_register("strerror", h_strerror);
}

void register_string_extras() {
    hle_register("stpcpy", h_stpcpy);
    hle_register("strpbrk", h_strpbrk);
    hle_register("strncat", h_strncat);
    hle_register("strnlen", h_strnlen);
    hle_register("strlcpy", h_strlcpy);
    hle_register("strcspn", h_strcspn);
    hle_register("strspn", h_strspn);
    hle_register("strsignal", h_strsignal);
    hle_register("basename", h_basename);
    hle_register("strtok", h_strtok);
    hle_register("strerror_r", h_strerror_r);
    // The fortify variants never look at their size argument.
    hle_register("__strlen_chk", h_strlen);
    hle_register("__strchr_chk", h_strchr_chk);
    hle_register("__strcpy_chk", h_strcpy);
}
