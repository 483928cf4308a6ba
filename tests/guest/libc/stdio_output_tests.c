/* The guest's standard output and error, and its Android log calls. */
#include <android/log.h>
#include <stdarg.h>
#include <stdio.h>

static int print_va_list(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = vprintf(format, ap);
    va_end(ap);
    return r;
}

static int fprint_va_list(FILE* f, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(f, format, ap);
    va_end(ap);
    return r;
}

static int log_va_list(int priority, const char* tag, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = __android_log_vprint(priority, tag, format, ap);
    va_end(ap);
    return r;
}

/* Writes to both standard streams through every route; the sum of the results (lengths,
 * characters, counts) so the host can check them too. */
int stdio_standard_output(void) {
    int total = 0;
    total += printf("%s %d\n", "printf", 1);
    /* From r1: a double in r2:r3, then stack words; a 64-bit value first skips r1. */
    total += printf("%d %f %d %d %f %lld\n", 1, 0.5, 2, 3, 1.5, 1LL << 40);
    total += printf("%lld %d\n", -5LL, 6);
    total += puts("puts") >= 0;
    total += putchar('c');
    total += putchar('\n');
    total += fputs("stdout word\n", stdout) >= 0;
    total += fprintf((FILE*)(__sF + 100), "inside record %d\n", 100);
    total += (int)fwrite("fwrite\n", 1, 7, (FILE*)(__sF + 84));
    total += print_va_list("vprintf %lld\n", 1LL << 40);
    total += fflush(stdout);
    total += fputs("stderr word\n", stderr) >= 0;
    total += fprintf((FILE*)(__sF + 168), "sF+%d\n", 168);
    total += fprint_va_list(stderr, "vfprintf %.1f\n", 0.5);
    perror("perror");
    total += fflush(stderr);
    total += printf("after\n");
    total += fflush(0);
    return total;
}

int stdio_log_calls(void) {
    int r = 0;
    r |= __android_log_print(ANDROID_LOG_WARN, "gametag", "score %d of %s", 7, "ten");
    r |= __android_log_write(ANDROID_LOG_ERROR, 0, "untagged");
    r |= __android_log_write(ANDROID_LOG_WARN, "emptytag", 0);
    r |= log_va_list(ANDROID_LOG_INFO, "vtag", "v %lld %s", 1LL << 40, "end");
    return r | (__android_log_buf_write(3, ANDROID_LOG_INFO, 0, "abc") << 8);
}

/* fclose of the two standard records; both answers packed. */
int stdio_close_standard(void) {
    return fclose(stdout) | fclose((FILE*)(__sF + 168)) << 8;
}

int stdio_log_after_close(void) {
    return __android_log_print(ANDROID_LOG_ERROR, "gametag", "still %s", "here");
}
