/* Minimal bionic-style <stdio.h> for guest test code (the JDK's jni.h includes it too).
 * FILE is opaque: a guest FILE pointer only stands for a stream. */
#ifndef RAVIX_GUEST_STDIO_H
#define RAVIX_GUEST_STDIO_H
#include <stdarg.h>
#include <stddef.h>

/* Declares formatted output and scanning, stream access and file removal or renaming. Streams come
   from the open calls or the three standard variables and are passed back as opaque pointers, so
   guest code here cannot look inside a FILE. */
typedef struct __sFILE FILE;
#ifndef RAVIX_GUEST_OFF_T
#define RAVIX_GUEST_OFF_T
/* 32 bits wide, so ftello and fseeko cannot express offsets past 2147483647. The guard lets
   another header supply the same typedef first. */
typedef long off_t;
#endif

#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

/* The three 84-byte standard records, and the stream words built from them. */
extern char __sF[];
extern FILE* stdin;
extern FILE* stdout;
extern FILE* stderr;

int printf(const char* format, ...);
int fprintf(FILE* f, const char* format, ...);
int sprintf(char* buf, const char* format, ...);
/* Returns the length the full text would need, without the terminator: "hello" into size 4 stores
   "hel" and returns 5, so a result of at least size means truncation. */
int snprintf(char* buf, size_t size, const char* format, ...);
/* Allocates the text and stores its address in out; the caller frees it. */
int asprintf(char** out, const char* format, ...);
int vprintf(const char* format, va_list ap);
int vfprintf(FILE* f, const char* format, va_list ap);
int vsprintf(char* buf, const char* format, va_list ap);
int vsnprintf(char* buf, size_t size, const char* format, va_list ap);
int vasprintf(char** out, const char* format, va_list ap);
/* The checked forms also receive the destination's size as the compiler knows it, so that an
   overflow can be detected at run time. */
int __vsprintf_chk(char* buf, int flag, size_t object_size, const char* format, va_list ap);
int __vsnprintf_chk(char* buf, size_t size, int flag, size_t object_size, const char* format, va_list ap);
int sscanf(const char* s, const char* format, ...);
int vsscanf(const char* s, const char* format, va_list ap);

FILE* fopen(const char* path, const char* mode);
FILE* fdopen(int fd, const char* mode);
FILE* tmpfile(void);
FILE* popen(const char* command, const char* mode);
/* Streams from popen must be closed here rather than with fclose, since this also waits for the
   command and returns its status. */
int pclose(FILE* f);
int fclose(FILE* f);
/* Returns complete items, not bytes; a short count needs feof or ferror to tell end of file from
   failure. */
size_t fread(void* buf, size_t size, size_t count, FILE* f);
size_t fwrite(const void* buf, size_t size, size_t count, FILE* f);
int fseek(FILE* f, long offset, int whence);
int fseeko(FILE* f, off_t offset, int whence);
long ftell(FILE* f);
off_t ftello(FILE* f);
int fflush(FILE* f);
int feof(FILE* f);
int ferror(FILE* f);
void clearerr(FILE* f);
void rewind(FILE* f);
int fileno(FILE* f);
int fgetc(FILE* f);
int getc(FILE* f);
int ungetc(int c, FILE* f);
char* fgets(char* buf, int size, FILE* f);
int fputc(int c, FILE* f);
int putc(int c, FILE* f);
int __swbuf(int c, FILE* f);
int fputs(const char* s, FILE* f);
int puts(const char* s);
int putchar(int c);
void perror(const char* s);
/* A buffer passed in must outlive its use by the stream. */
int setvbuf(FILE* f, char* buf, int mode, size_t size);

int remove(const char* path);
int rename(const char* from, const char* to);

#endif
