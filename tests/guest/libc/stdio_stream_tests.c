/* Guest FILE streams on real files in a directory the host gives, the standard records,
 * and records that stand for no stream. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "harness.h"

/* Runs the guest's stdio calls on real files, from open modes to seeking, pushback and end-of-file
   state, and compares results with fixed values through the harness's check helpers. The
   stdio_stream tests zero t_checks on entry and return it, so the caller gets one count per call.
   Paths are built in one static buffer, and files are read back after fclose, once buffered output
   has reached them. The small functions at the end let the host hold guest streams and write to
   them. Pointers are compared as unsigned values, which needs 32-bit pointers. */
typedef unsigned int wint_t;
wint_t getwc(FILE* f);
wint_t ungetwc(wint_t c, FILE* f);
wint_t putwc(wchar_t c, FILE* f);

static char path_buf[512];

/* The result points into path_buf, so the next call overwrites it. A caller may keep the pointer
   only until then. */
static const char* path_in(const char* dir, const char* name) {
    snprintf(path_buf, sizeof path_buf, "%s/%s", dir, name);
    return path_buf;
}

static int file_text(const char* path, char* out, unsigned size) {
    FILE* f = fopen(path, "rb");
    if (!f)
        return -1;
    /* Reading at most size - 1 bytes leaves room for the terminator, so size must be at least 1. A
       missing file returns -1 earlier and leaves out unwritten. */
    int n = (int)fread(out, 1, size - 1, f);
    out[n > 0 ? n : 0] = 0;
    fclose(f);
    return n;
}

/* fopen modes: what each leaves in the file after writing "xy" over "abc". */
int stdio_stream_modes(const char* dir) {
    t_checks = 0;
    static const struct {
        const char* mode;
        int opens;             /* on an existing file holding "abc" */
        const char* after;     /* the file after fputs("xy") and fclose */
    } modes[] = {
        {"w", 1, "xy"}, {"wb", 1, "xy"}, {"a", 1, "abcxy"}, {"ab", 1, "abcxy"}, {"r+", 1, "xyc"},
        {"w+", 1, "xy"}, {"a+", 1, "abcxy"}, {"r", 1, "abc"}, {"rb", 1, "abc"},
    };
    char text[64];
    for (unsigned i = 0; i < COUNT(modes); ++i) {
        const char* path = path_in(dir, "modes.txt");
        /* Rewriting "abc" before each row keeps one mode's result from leaking into the next. */
        FILE* f = fopen(path, "w");
        fputs("abc", f);
        fclose(f);
        f = fopen(path, modes[i].mode);
        check("fopen mode", (int)i, f != 0, (unsigned)modes[i].opens);
        /* "r+" starts at offset 0 and does not truncate, so "xy" replaces "ab" and leaves "xyc".
           The append modes write after the "c" instead. A mode with 'r' and no '+' must make fputs
           fail. */
        int r = fputs("xy", f);
        /* Read-only streams refuse the write and set their error flag. */
        check("fputs on mode", (int)i, r >= 0, strchr(modes[i].mode, 'r') && !strchr(modes[i].mode, '+') ? 0 : 1);
        /* A refused write must not make fclose fail, so 0 is expected for the read-only rows too. */
        check("fclose", (int)i, (unsigned)fclose(f), 0);
        file_text(path, text, sizeof text);
        check_str("file after mode", (int)i, text, modes[i].after);
    }
    /* fopen sets errno when it fails, so clearing it first proves that ENOENT comes from this
       call. */
    errno = 0;
    check("fopen missing", 0, (unsigned)fopen(path_in(dir, "no/such/file"), "r"), 0);
    check("fopen missing errno", 0, (unsigned)errno, ENOENT);
    check("fopen r of missing", 0, (unsigned)fopen(path_in(dir, "absent.txt"), "r"), 0);
    return t_checks;
}

int stdio_stream_calls(const char* dir) {
    t_checks = 0;
    const char* path = path_in(dir, "calls.txt");
    FILE* f = fopen(path, "w+");
    check("fopen w+", 0, f != 0, 1);
    /* fwrite returns items, not bytes: 5 items of 2 bytes put 10 bytes in the file. */
    check("fwrite items", 0, (unsigned)fwrite("0123456789", 2, 5, f), 5);
    /* The count covers the newlines: 1 + 6 + 1 + 5 + 1 = 14 for "\nline 2\nthree\n". */
    check("fprintf", 0, (unsigned)fprintf(f, "\nline %d\n%s\n", 2, "three"), 14);
    check("fputc", 0, (unsigned)fputc('Z', f), 'Z');
    check("putc", 0, (unsigned)putc('\n', f), '\n');
    check("__swbuf", 0, (unsigned)__swbuf('W', f), 'W');
    check("putwc", 0, (unsigned)putwc(L'V', f), 'V');
    /* 10 bytes from fwrite, 14 from fprintf and 4 single characters make 28. */
    check("ftell end", 0, (unsigned)ftell(f), 28);
    check("ftello end", 0, (unsigned)ftello(f), 28);
    check("fflush", 0, (unsigned)fflush(f), 0);
    /* Descriptors 0 to 2 belong to the standard streams, so a newly opened file should be above
       them. */
    check("fileno", 0, fileno(f) > 2, 1);

    /* Switching an update stream from writing to reading needs a flush or a seek in between; both
       happen here. */
    check("fseek set", 0, (unsigned)fseek(f, 2, SEEK_SET), 0);
    check("ftell after seek", 0, (unsigned)ftell(f), 2);
    char buf[32];
    check("fread", 0, (unsigned)fread(buf, 1, 3, f), 3);
    check_mem("fread bytes", 0, buf, "234", 3);
    /* The fread ended at offset 5, so one step back makes '4' the next character, followed by '5'. */
    check("fseeko cur", 0, (unsigned)fseeko(f, -1, SEEK_CUR), 0);
    check("fgetc", 0, (unsigned)fgetc(f), '4');
    check("getc", 0, (unsigned)getc(f), '5');
    check("ungetc", 0, (unsigned)ungetc('!', f), '!');
    check("getwc after ungetc", 0, getwc(f), '!');
    /* Byte and wide calls must share one pushback area: what ungetc pushes is read by getwc, and
       what ungetwc pushes is read by fgetc. The file position is then back at '6'. */
    check("ungetwc", 0, ungetwc('?', f), '?');
    check("fgetc after ungetwc", 0, (unsigned)fgetc(f), '?');
    check("fgets", 0, (unsigned)fgets(buf, sizeof buf, f), (unsigned)buf);
    check_str("fgets line", 0, buf, "6789\n");
    /* A size of 4 allows three characters and the terminator, so the line is cut at "lin". */
    check("fgets short", 0, (unsigned)fgets(buf, 4, f), (unsigned)buf);
    check_str("fgets cut", 0, buf, "lin");
    check("fseek end", 0, (unsigned)fseek(f, -2, SEEK_END), 0);
    check("fgets last", 0, (unsigned)fgets(buf, sizeof buf, f), (unsigned)buf);
    check_str("fgets last text", 0, buf, "WV");
    /* Five bytes include the terminator. The known text shows that fgets leaves the buffer alone
       when it meets end of file before reading a character. */
    memcpy(buf, "kept", 5);
    check("fgets at end", 0, (unsigned)fgets(buf, sizeof buf, f), 0);
    check_str("fgets at end leaves buffer", 0, buf, "kept");
    check("feof", 0, feof(f) != 0, 1);
    check("fgetc at end", 0, (unsigned)fgetc(f), (unsigned)EOF);
    clearerr(f);
    check("feof cleared", 0, (unsigned)feof(f), 0);
    rewind(f);
    check("ftell after rewind", 0, (unsigned)ftell(f), 0);
    check("ferror", 0, (unsigned)ferror(f), 0);
    /* The call comes after I/O on the stream, and success is expected even so. */
    check("setvbuf", 0, (unsigned)setvbuf(f, 0, 0, 0), 0);
    errno = 0;
    int r = fseek(f, 0, 99);
    /* errno is copied at once so that the check calls in between cannot change the value under
       test. */
    int e = errno;
    check("fseek bad whence", 0, (unsigned)r, (unsigned)-1);
    check("fseek bad whence errno", 0, (unsigned)e, EINVAL);
    check("fclose", 0, (unsigned)fclose(f), 0);

    char text[64];
    /* path still points at "calls.txt" because path_in has not been called again in this function. */
    file_text(path, text, sizeof text);
    check_str("file", 0, text, "0123456789\nline 2\nthree\nZ\nWV");

    /* A write to a read-only stream sets its error flag. */
    f = fopen(path, "r");
    check("fputc read-only", 0, (unsigned)fputc('x', f), (unsigned)EOF);
    check("ferror set", 0, ferror(f) != 0, 1);
    fclose(f);
    return t_checks;
}

/* Records that stand for no stream: never opened, or already closed. */
int stdio_stream_unknown(const char* dir) {
    t_checks = 0;
    /* An address inside path_buf is readable memory that fopen never returned, so the library has
       to tell it from a real record. */
    FILE* bogus = (FILE*)(path_buf + 100);
    FILE* closed = fopen(path_in(dir, "closed.txt"), "w");
    check("fclose first", 0, (unsigned)fclose(closed), 0);
    /* The index reported by the checks names the kind of record: 0 is bogus, 1 is closed, 2 is
       null. */
    FILE* unknown[] = {bogus, closed, (FILE*)0};
    /* buf is the source for fwrite and the target for fread and fgets. Finding "same" at the end
       of each round shows that the failed reads stored nothing. */
    char buf[8] = "same";
    for (unsigned i = 0; i < COUNT(unknown); ++i) {
        FILE* f = unknown[i];
        check("fclose", (int)i, (unsigned)fclose(f), (unsigned)-1);
        check("fread", (int)i, (unsigned)fread(buf, 1, 4, f), 0);
        check("fwrite", (int)i, (unsigned)fwrite(buf, 1, 4, f), 0);
        check("fseek", (int)i, (unsigned)fseek(f, 0, SEEK_SET), (unsigned)-1);
        check("fseeko", (int)i, (unsigned)fseeko(f, 0, SEEK_SET), (unsigned)-1);
        check("ftell", (int)i, (unsigned)ftell(f), (unsigned)-1);
        check("ftello", (int)i, (unsigned)ftello(f), (unsigned)-1);
        /* feof and ferror both answer 1 here, so a loop that reads until either is set will end. */
        check("feof", (int)i, (unsigned)feof(f), 1);
        check("ferror", (int)i, (unsigned)ferror(f), 1);
        check("fgetc", (int)i, (unsigned)fgetc(f), (unsigned)-1);
        check("getc", (int)i, (unsigned)getc(f), (unsigned)-1);
        check("ungetc", (int)i, (unsigned)ungetc('a', f), (unsigned)-1);
        check("fgets", (int)i, (unsigned)fgets(buf, 8, f), 0);
        check("fputc", (int)i, (unsigned)fputc('a', f), (unsigned)-1);
        check("putc", (int)i, (unsigned)putc('a', f), (unsigned)-1);
        check("fputs", (int)i, (unsigned)fputs("a", f), (unsigned)-1);
        check("fileno", (int)i, (unsigned)fileno(f), (unsigned)-1);
        check("getwc", (int)i, getwc(f), (unsigned)-1);
        check("putwc", (int)i, putwc('a', f), (unsigned)-1);
        /* fprintf still returns the formatted length, 3 for "123", although there is no stream to
           receive it. fflush likewise reports success. */
        check("fprintf", (int)i, (unsigned)fprintf(f, "%d", 123), 3);
        check("fflush", (int)i, (unsigned)fflush(f), 0);
        /* These two return nothing, so the test is that they come back and leave buf alone. */
        rewind(f);
        clearerr(f);
        check_str("buffer untouched", (int)i, buf, "same");
    }
    errno = 0;
    check("popen", 0, (unsigned)popen("ls", "r"), 0);
    check("popen errno", 0, (unsigned)errno, 38);
    check("pclose", 0, (unsigned)pclose(bogus), (unsigned)-1);
    return t_checks;
}

/* /proc/cpuinfo through fopen: readable from its first byte whatever the mode. */
int stdio_stream_cpuinfo(void) {
    t_checks = 0;
    static const char* modes[] = {"r", "w", "a+"};
    for (unsigned i = 0; i < COUNT(modes); ++i) {
        FILE* f = fopen("/proc/cpuinfo", modes[i]);
        check("cpuinfo open", (int)i, f != 0, 1);
        char line[64];
        check("cpuinfo fgets", (int)i, fgets(line, sizeof line, f) == line, 1);
        check("cpuinfo first line", (int)i, strncmp(line, "Processor\t: ARMv7", 16), 0);
        char all[1024];
        /* Adding the length of the first line to what fread returns gives the whole size wherever
           fgets stopped. The 1024-byte buffer exceeds the expected 540, so one fread can reach the
           end. */
        unsigned n = (unsigned)fread(all, 1, sizeof all, f) + (unsigned)strlen(line);
        check("cpuinfo size", (int)i, n, 540);
        check("cpuinfo fclose", (int)i, (unsigned)fclose(f), 0);
    }
    return t_checks;
}

/* tmpfile and fdopen make records of their own. */
int stdio_stream_tmp_fd(void) {
    t_checks = 0;
    FILE* t = tmpfile();
    check("tmpfile", 0, t != 0, 1);
    check("tmpfile write", 0, fputs("temp", t) >= 0, 1);
    rewind(t);
    char buf[8] = {0};
    /* Seven bytes are requested but four exist. The zeroed buf supplies the terminator for the
       text check. */
    check("tmpfile read", 0, (unsigned)fread(buf, 1, 7, t), 4);
    check_str("tmpfile text", 0, buf, "temp");
    /* The new record shares t's descriptor but must be a different FILE. The earlier rewind has
       flushed "temp", so the text can be read through it. */
    FILE* again = fdopen(fileno(t), "r");
    check("fdopen", 0, again != 0 && again != t, 1);
    /* The && makes the seek finish before the read; offset 1 of "temp" is 'e'. */
    check("fdopen reads", 0, (unsigned)fseek(again, 1, SEEK_SET) == 0 && fgetc(again) == 'e', 1);
    check("fclose fdopen record", 0, (unsigned)fclose(again), 0);
    fclose(t);   /* its descriptor is closed already */
    errno = 0;
    check("fdopen bad fd", 0, (unsigned)fdopen(-1, "r"), 0);
    check("fdopen errno", 0, (unsigned)errno, EBADF);
    return t_checks;
}

/* Guest entry points of the host-side tests: an open stream's record, and writes of one
 * character. */
FILE* stdio_open(const char* path, const char* mode) { return fopen(path, mode); }
int stdio_close(FILE* f) { return fclose(f); }
int stdio_put(FILE* f, int c) { return fputc(c, f); }

/* n rounds of one character to each stream, alternating. */
int stdio_alternate(FILE* a, FILE* b, int ca, int cb, int n) {
    /* A full success gives 2 * n. fputc returns the character as an unsigned char, so ca and cb
       must lie in 0 to 255 for the comparison to count properly. */
    int good = 0;
    for (int i = 0; i < n; ++i)
        good += (fputc(ca, a) == ca) + (fputc(cb, b) == cb);
    return good;
}

/* 0 when fopen gave a stream (closed again), else the errno it left. */
int stdio_open_error(const char* path, const char* mode) {
    /* Cleared so that a failing fopen cannot report an errno left by an earlier call. */
    errno = 0;
    FILE* f = fopen(path, mode);
    if (f)
        return fclose(f);
    return errno;
}
