/* Minimal <android/log.h> for guest test code. */
#ifndef RAVIX_GUEST_ANDROID_LOG_H
#define RAVIX_GUEST_ANDROID_LOG_H
#include <stdarg.h>

/* Gives guest tests Android's logging calls and their priority numbers, which rise with severity.
   The write forms take finished text, the print form a printf format, and the vprint form a
   va_list already started. */
enum {
    ANDROID_LOG_VERBOSE = 2,
    ANDROID_LOG_DEBUG = 3,
    ANDROID_LOG_INFO = 4,
    ANDROID_LOG_WARN = 5,
    ANDROID_LOG_ERROR = 6,
    ANDROID_LOG_FATAL = 7,
};

int __android_log_write(int priority, const char* tag, const char* text);
int __android_log_print(int priority, const char* tag, const char* format, ...);
int __android_log_vprint(int priority, const char* tag, const char* format, va_list ap);
int __android_log_buf_write(int buffer, int priority, const char* tag, const char* text);

#endif
