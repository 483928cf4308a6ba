/* Minimal bionic-style <unistd.h> for guest test code. */
#ifndef RAVIX_GUEST_UNISTD_H
#define RAVIX_GUEST_UNISTD_H
#include <stddef.h>

/* Declares process control, file descriptor I/O, path operations and system queries. */
typedef int pid_t;
typedef unsigned uid_t;
typedef unsigned gid_t;

/* These are bionic's numbers, which differ from glibc's, so they cannot be passed straight to a
   host sysconf. */
#define _SC_CLK_TCK 6
#define _SC_PAGESIZE 39
#define _SC_PAGE_SIZE 40
#define _SC_NPROCESSORS_CONF 96
#define _SC_NPROCESSORS_ONLN 97

pid_t getpid(void);
pid_t getppid(void);
uid_t getuid(void);
uid_t geteuid(void);
int setuid(uid_t uid);
int setgid(gid_t gid);
pid_t fork(void);
int execv(const char* path, char* const argv[]);
/* Both arrays must end with a null pointer; success does not return. */
int execve(const char* path, char* const argv[], char* const envp[]);
int execvp(const char* file, char* const argv[]);
/* Skips atexit handlers and stdio flushing, unlike exit. */
void _exit(int status) __attribute__((noreturn));
long sysconf(int name);
long syscall(long number, ...);
int gethostname(char* name, size_t length);
unsigned sleep(unsigned seconds);
int usleep(unsigned microseconds);

#ifndef SEEK_SET
/* Same values as in stdio.h, so including the two headers in either order gives identical
   definitions. */
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif
#define F_OK 0
#define X_OK 1
#define W_OK 2
#define R_OK 4

int close(int fd);
/* May return fewer bytes than asked, zero at end of file and -1 on failure, so full transfers need
   a loop. */
long read(int fd, void* buffer, size_t count);
long write(int fd, const void* buffer, size_t count);
/* long is 32 bits; offsets beyond 2 GiB need lseek64. */
long lseek(int fd, long offset, int whence);
long long lseek64(int fd, long long offset, int whence);
int ftruncate(int fd, long length);
int ftruncate64(int fd, long long length);
/* Reads at the given offset without moving the descriptor's own position. */
long pread64(int fd, void* buffer, size_t count, long long offset);
long pwrite64(int fd, const void* buffer, size_t count, long long offset);
int fsync(int fd);
int access(const char* path, int mode);
int unlink(const char* path);
int rmdir(const char* path);
/* Adds no terminator; the returned length marks the end, and a result equal to size may be
   truncated. */
long readlink(const char* path, char* buffer, size_t size);
int chdir(const char* path);
int dup(int fd);
int dup2(int fd, int fd2);
char* getcwd(char* buffer, size_t size);
/* fds[0] is the read end and fds[1] the write end. */
int pipe(int fds[2]);
int isatty(int fd);
int chown(const char* path, uid_t uid, gid_t gid);
int fchown(int fd, uid_t uid, gid_t gid);
int symlink(const char* target, const char* path);

#endif
