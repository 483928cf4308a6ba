// The handler sets of the stdio family's units; stdio_family.cpp registers them.
#pragma once

// printf, sprintf, snprintf, fprintf, vsprintf, vsnprintf, vfprintf, sscanf.
void register_format_handlers();
// vprintf (misc family).
void register_format_misc_handlers();
// vasprintf, asprintf, __vsnprintf_chk, __vsprintf_chk, vsscanf (extras family).
void register_format_extras_handlers();
// __android_log_print, __android_log_vprint, __android_log_write.
void register_android_log_handlers();
// __android_log_buf_write (extras family).
void register_android_log_extras_handlers();
// fopen ... putwc.
void register_stream_handlers();
// __swbuf, fileno, rewind, clearerr, tmpfile, popen, pclose (extras family).
void register_stream_extras_handlers();
