/* Minimal bionic-style <locale.h> for guest test code. */
#ifndef RAVIX_GUEST_LOCALE_H
#define RAVIX_GUEST_LOCALE_H

/* Covers the process-wide locale through setlocale and localeconv, and locale objects through
   newlocale, uselocale and freelocale. */
#define LC_CTYPE 0
#define LC_NUMERIC 1
#define LC_TIME 2
#define LC_COLLATE 3
#define LC_MONETARY 4
#define LC_MESSAGES 5
#define LC_ALL 6
/* Sets bits 0 to 5 and 7 to 12. Bit 6 is clear because 6 is LC_ALL, which is not a category of its
   own. */
#define LC_ALL_MASK 0x1fbf

typedef struct __locale_t* locale_t;

/* Ten pointers (40 bytes) come before fourteen chars, so the guest record is 56 bytes after
   padding; reordering fields would break readers of a returned record. */
struct lconv {
    char* decimal_point;
    char* thousands_sep;
    char* grouping;
    char* int_curr_symbol;
    char* currency_symbol;
    char* mon_decimal_point;
    char* mon_thousands_sep;
    char* mon_grouping;
    char* positive_sign;
    char* negative_sign;
    char int_frac_digits;
    char frac_digits;
    char p_cs_precedes;
    char p_sep_by_space;
    char n_cs_precedes;
    char n_sep_by_space;
    char p_sign_posn;
    char n_sign_posn;
    char int_p_cs_precedes;
    char int_n_cs_precedes;
    char int_p_sep_by_space;
    char int_n_sep_by_space;
    char int_p_sign_posn;
    char int_n_sign_posn;
};

char* setlocale(int category, const char* locale);
struct lconv* localeconv(void);
locale_t newlocale(int mask, const char* name, locale_t base);
locale_t uselocale(locale_t locale);
void freelocale(locale_t locale);

#endif
