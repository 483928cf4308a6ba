/* Minimal bionic-style <unistd.h> for guest test code. */
#ifndef RAVIX_GUEST_UNISTD_H
#define RAVIX_GUEST_UNISTD_H
#include <stddef.h>

typedef int pid_t;
typedef unsigned uid_t;
typedef unsigned gid_t;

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
int execve(const char* path, char* const argv[], char* const envp[]);
int execvp(const char* file, char* const argv[]);
void _exit(int status) __attribute__((noreturn));
long sysconf(int name);
long syscall(long number, ...);
int gethostname(char* name, size_t length);
unsigned sleep(unsigned seconds);
int usleep(unsigned microseconds);

#endif
