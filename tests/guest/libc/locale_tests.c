/* The guest always sees the "C" locale. */
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "harness.h"

/* Checks that the locale calls take every request made here without changing anything: setlocale
   gives back one fixed string, localeconv one fixed table and newlocale one handle. The setlocale
   calls come before strtod, so that number parsing is checked after a foreign locale was
   requested. */
int libc_test_locale(void) {
    t_checks = 0;
    static const struct {
        int category;
        const char* name;
    } calls[] = {{LC_ALL, ""}, {LC_ALL, "de_DE.UTF-8"}, {LC_NUMERIC, 0}, {LC_CTYPE, "C"}, {99, "xx"}, {LC_ALL, 0}};
    const char* first = setlocale(LC_ALL, 0);
    check_str("setlocale", 0, first, "C");
    /* Unknown names and even category 99 return the same pointer, not null. */
    for (unsigned i = 0; i < COUNT(calls); ++i)
        check("setlocale same", (int)i, (unsigned)setlocale(calls[i].category, calls[i].name), (unsigned)first);

    /* After the guest asked for a comma locale, numbers still use '.'. */
    check64("strtod after setlocale", 0, double_bits(strtod("1.5", 0)), double_bits(1.5));

    struct lconv* lc = localeconv();
    check("localeconv same", 0, (unsigned)localeconv(), (unsigned)lc);
    check_str("decimal_point", 0, lc->decimal_point, ".");
    check_str("thousands_sep", 0, lc->thousands_sep, "");
    check_str("grouping", 0, lc->grouping, "");
    check_str("int_curr_symbol", 0, lc->int_curr_symbol, "");
    check_str("negative_sign", 0, lc->negative_sign, "");
    check("empty strings shared", 0, (unsigned)lc->thousands_sep, (unsigned)lc->negative_sign);
    /* Ten 4-byte pointers take bytes 0 to 39, so the 14 char members run from 40 to 53. */
    const unsigned char* bytes = (const unsigned char*)lc;
    for (int i = 40; i < 54; ++i)
        check("lconv char", i, bytes[i], 0x7f);
    for (int i = 54; i < 96; ++i)
        check("lconv tail", i, bytes[i], 0);
    check("frac_digits", 0, (unsigned char)lc->frac_digits, 0x7f);
    check("int_n_sign_posn", 0, (unsigned char)lc->int_n_sign_posn, 0x7f);

    locale_t a = newlocale(LC_ALL_MASK, "de_DE.UTF-8", 0);
    locale_t b = newlocale(LC_ALL_MASK, "C", 0);
    check("newlocale", 0, a != 0, 1);
    check("newlocale same", 0, (unsigned)b, (unsigned)a);
    locale_t u = uselocale(a);
    check("uselocale", 0, u != 0 && u != a, 1);
    /* The handle returned is still u, so uselocale(a) did not make a current. */
    check("uselocale same", 0, (unsigned)uselocale(0), (unsigned)u);
    /* Freeing does not retire the handle; the next newlocale returns the same address. */
    freelocale(a);
    check("newlocale after free", 0, (unsigned)newlocale(LC_ALL_MASK, "C", 0), (unsigned)a);
    return t_checks;
}
