#include "libc/common/c_locale.h"

#include <cerrno>

#include "core/log.h"

namespace {

locale_t make_c_locale() {
    int saved = errno;
    // "C.UTF-8" is the C locale with UTF-8 multibyte conversions, which is what the guest's
    // C library offers in its "C" locale; plain "C" would be ASCII-only on this host.
    locale_t loc = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
    if (!loc) {
        log_info("locale: C.UTF-8 not available, multibyte conversions are ASCII only");
        loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    }
    if (!loc)
        log_fatal("locale: cannot make the C locale");
    errno = saved;
    return loc;
}

}  // namespace

locale_t c_locale() {
    static const locale_t loc = make_c_locale();
    return loc;
}
