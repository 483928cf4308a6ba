/* Minimal bionic-style <sys/socket.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_SOCKET_H
#define RAVIX_GUEST_SYS_SOCKET_H
#include <stddef.h>

/* Declares socket creation, connection, transfer and options. Lengths are signed here, unlike in
   glibc. */
typedef int socklen_t;
typedef unsigned short sa_family_t;

/* A generic 16-byte header: callers cast a family-specific address to it and pass that address's
   real length. */
struct sockaddr {
    sa_family_t sa_family;
    char sa_data[14];
};
struct msghdr;

#define AF_INET 2
#define AF_INET6 10
#define SOCK_STREAM 1
#define SOL_SOCKET 1
#define SO_REUSEADDR 2

int socket(int domain, int type, int protocol);
int connect(int fd, const struct sockaddr* address, socklen_t length);
int bind(int fd, const struct sockaddr* address, socklen_t length);
int listen(int fd, int backlog);
/* length holds the buffer's size on entry and the address's size on return, so reset it before
   each call. */
int accept(int fd, struct sockaddr* address, socklen_t* length);
int send(int fd, const void* buffer, size_t length, int flags);
/* Zero from a stream socket means the peer closed its side; fewer bytes than asked is normal. */
int recv(int fd, void* buffer, size_t length, int flags);
int setsockopt(int fd, int level, int name, const void* value, socklen_t length);
int getsockopt(int fd, int level, int name, void* value, socklen_t* length);
int getpeername(int fd, struct sockaddr* address, socklen_t* length);
int getsockname(int fd, struct sockaddr* address, socklen_t* length);
int recvmsg(int fd, struct msghdr* message, int flags);
int sendmsg(int fd, const struct msghdr* message, int flags);

#endif
