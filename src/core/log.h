// The runtime's log: Android log, tag "ravix". Shared by libravix and the loader stub.
#pragma once
#include <cstdarg>

// Writes one printf-style message at INFO (4).
void log_info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes one printf-style message at ERROR (6); used by the loader stub.
void log_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes one message at FATAL (7), then aborts; the message is on stderr before abort.
[[noreturn]] void log_fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
