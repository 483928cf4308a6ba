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
