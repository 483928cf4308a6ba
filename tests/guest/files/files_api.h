/* Declarations of the file imports that the shared guest headers do not carry (bionic's
 * <unistd.h>, <stdlib.h>, <stdio.h>, <malloc.h>, <utime.h>, <sys/time.h>, <termios.h>,
 * <sys/ioctl.h>, <sys/statfs.h> parts), and the error numbers these tests need. */
#ifndef RAVIX_GUEST_FILES_API_H
#define RAVIX_GUEST_FILES_API_H
#include <errno.h>
#include <stddef.h>

#define F_OK 0
#define X_OK 1
#define W_OK 2
#define R_OK 4
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

#ifndef EPERM
#define EPERM 1
#endif
#ifndef ENOMEM
#define ENOMEM 12
#endif
#ifndef EEXIST
#define EEXIST 17
#endif
#ifndef ENOTDIR
#define ENOTDIR 20
#endif
#ifndef ENOTTY
#define ENOTTY 25
#endif
#ifndef ENOSYS
#define ENOSYS 38
#endif
#ifndef ELOOP
#define ELOOP 40
#endif

int close(int fd);
long read(int fd, void* buffer, size_t count);
long write(int fd, const void* buffer, size_t count);
long lseek(int fd, long offset, int whence);
long long lseek64(int fd, long long offset, int whence);
int ftruncate(int fd, long length);
int ftruncate64(int fd, long long length);
long pread64(int fd, void* buffer, size_t count, long long offset);
long pwrite64(int fd, const void* buffer, size_t count, long long offset);
int fsync(int fd);
int access(const char* path, int mode);
int unlink(const char* path);
int rmdir(const char* path);
long readlink(const char* path, char* buffer, size_t size);
int chdir(const char* path);
int dup(int fd);
int dup2(int fd, int fd2);
char* getcwd(char* buffer, size_t size);
int pipe(int fds[2]);
int isatty(int fd);
int chown(const char* path, unsigned uid, unsigned gid);
int fchown(int fd, unsigned uid, unsigned gid);
int symlink(const char* target, const char* path);
int remove(const char* path);
int rename(const char* from, const char* to);
char* realpath(const char* path, char* resolved);
int posix_memalign(void** block, size_t alignment, size_t size);
size_t malloc_usable_size(const void* block);
int utime(const char* path, const void* times);
int utimes(const char* path, const void* times);
int ioctl(int fd, int request, ...);
int tcgetattr(int fd, void* termios);
int tcsetattr(int fd, int action, const void* termios);
int statfs(const char* path, void* record);

#endif
