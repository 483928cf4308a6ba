/*
 * Forwards printf-style messages to the Android log under one shared tag, with a fixed priority
 * per function; the fatal variant then aborts, so code after it is not reached.
 */
#include "core/log.h"

#include <android/log.h>
#include <cstdlib>

static const char log_tag[] = "ravix";

void log_info(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    __android_log_vprint(ANDROID_LOG_INFO, log_tag, fmt, ap);
    va_end(ap);
}

void log_error(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    __android_log_vprint(ANDROID_LOG_ERROR, log_tag, fmt, ap);
    va_end(ap);
}

void log_fatal(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    __android_log_vprint(ANDROID_LOG_FATAL, log_tag, fmt, ap);
    va_end(ap);
    abort();
}
