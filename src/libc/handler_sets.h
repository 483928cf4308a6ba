// The handler sets of the C-runtime units; the family registration functions call them.
#pragma once

// Guest heap, mem*, EABI memory helpers, wmem* (libc family).
void register_memory_handlers();
// __aeabi_memmove8, bcopy, fortify memory variants, __read_chk, __open_2, FD_SET helpers.
void register_memory_extras();
// Narrow string functions, strerror (libc family).
void register_string_handlers();
// stpcpy, strlcpy, strtok, strsignal, basename, strerror_r ... (extras family).
void register_string_extras();
// Character classes and case mapping, wide classes, wctype, btowc/wctob (libc family).
void register_ctype_handlers();
// The remaining narrow and wide character classes (extras family).
void register_ctype_extras();
// atoi, atof, strtol, strtoul, strtod, strtof (libc family).
void register_convert_handlers();
// atol, atoll, strtoll ... and the wcsto* family (extras family).
void register_convert_extras();
// Wide strings, single-character multibyte conversions, wcsftime (libc family).
void register_wide_handlers();
// mbrlen, mbtowc, mbsrtowcs, mbsnrtowcs, wcsnrtombs, swprintf (extras family).
void register_wide_extras();
// setlocale (libc family).
void register_locale_handlers();
// newlocale, uselocale, freelocale, localeconv (extras family).
void register_locale_extras();
// Builds the guest's localeconv record (extras registration, before its handlers).
void build_lconv_record();
// File, directory and mapping handlers (src/libc/files), one set per family.
void register_file_handlers();
void register_file_misc();
void register_file_extras();
// vprintf (misc family).
void register_stdio_misc_handlers();
// __swbuf, fileno, rewind, clearerr, tmpfile, popen, pclose, __android_log_buf_write and
// vasprintf, asprintf, the vsnprintf/vsprintf fortify forms, vsscanf (extras family).
void register_stdio_extras_handlers();
// libm forwards (src/libc/math/libm.cpp), one set per family.
void register_libm_handlers();
void register_libm_misc();
void register_libm_extras();
// sqrt, the roundings, fabs, fmax/fmin, isnan done inline (src/libc/math/inline_ops.cpp).
void register_inline_math_handlers();
void register_inline_math_misc();
void register_inline_math_extras();
// The EABI soft-float helpers (libc) and the classification helpers (misc).
void register_soft_float_handlers();
void register_classify_misc();
// The EABI integer-division helpers (libc).
void register_division_handlers();
// rand, srand, lrand48, srand48 (libc).
void register_random_handlers();
// Time, clocks, calendar records, strftime, sleeps, getrusage (libc family).
void register_time_handlers();
// nanosleep (misc family).
void register_time_misc();
// difftime, tzset, gmtime_r, strptime (extras family).
void register_time_extras();
// Fatal stops, signal and exit-hook answers (libc family).
void register_process_handlers();
// __assert2, __assert (misc family).
void register_process_misc();
// Process control, signals, scheduling and thread-attribute answers (extras family).
void register_process_extras();
// __errno, getenv, ids, syscall (libc family).
void register_identity_handlers();
// sysconf (misc family).
void register_identity_misc();
// uname, gethostname, properties, getauxval, further ids (extras family).
void register_identity_extras();
// qsort with a guest comparator (libc family).
void register_sort_handlers();
// setjmp, longjmp and their variants (extras family).
void register_jump_extras();
// dladdr, the unwinder's personality stub, uncompress, zError, the extra socket and
// name look-up calls (extras family).
void register_dl_extras();
