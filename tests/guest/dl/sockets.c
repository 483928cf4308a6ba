/* The socket and name look-up calls; each answer with the errno it left. */
#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <sys/select.h>
#include <sys/socket.h>

/* Wrappers that let a test call the socket and name look-up functions one by one and read back raw
   32-bit results. sock_calls runs a fixed series and stores result and errno pairs, while the
   other functions each pass the test's arguments to a single call. */
typedef unsigned int u32;

/* Clearing errno first keeps a value left by an earlier call out of this record, and storing the
   result before reading errno makes sure the call has run. Record 3 fills out[6] and out[7], so
   records 0 to 14 need 30 words. */
#define RECORD(i, call)            \
    do {                           \
        errno = 0;                 \
        out[2 * (i)] = (u32)(call); \
        out[2 * (i) + 1] = errno;  \
    } while (0)

/* out: 2 words (r0, errno) per call, in the order below. */
void sock_calls(u32* out) {
    struct sockaddr address = {AF_INET, {0}};
    socklen_t length = sizeof address;
    char byte = 0;
    int option = 1;
    fd_set set = {{0}};
    struct timeval no_wait = {0, 0};
    /* The result is only recorded; the later calls use the literal descriptor 3 whatever this
       returns. */
    RECORD(0, socket(AF_INET, SOCK_STREAM, 0));
    RECORD(1, connect(3, &address, length));
    RECORD(2, bind(3, &address, length));
    RECORD(3, listen(3, 5));
    RECORD(4, accept(3, &address, &length));
    RECORD(5, send(3, &byte, 1, 0));
    RECORD(6, recv(3, &byte, 1, 0));
    RECORD(7, setsockopt(3, SOL_SOCKET, SO_REUSEADDR, &option, sizeof option));
    RECORD(8, select(4, &set, 0, 0, &no_wait));
    RECORD(9, gethostbyname("localhost"));
    RECORD(10, getpeername(3, &address, &length));
    RECORD(11, getsockname(3, &address, &length));
    RECORD(12, getsockopt(3, SOL_SOCKET, SO_REUSEADDR, &option, &length));
    RECORD(13, recvmsg(3, 0, 0));
    RECORD(14, sendmsg(3, 0, 0));
}

/* r0 of getaddrinfo; *result as it left it (it starts as 0x12345678). */
u32 sock_getaddrinfo(u32* result) {
    /* A non-null start value lets the test tell a pointer left untouched from one set to null. */
    struct addrinfo* list = (struct addrinfo*)0x12345678;
    u32 r = (u32)getaddrinfo("example.com", "80", 0, &list);
    *result = (u32)list;
    freeaddrinfo(list);
    return r;
}

u32 sock_select(u32 with_set, u32 seconds, u32 microseconds) {
    /* Only bit 0 is set, which is descriptor 0, matching the count of 1 passed to select. */
    fd_set set = {{1}};
    struct timeval timeout = {(long)seconds, (long)microseconds};
    return (u32)select(1, with_set ? &set : 0, 0, 0, &timeout);
}

u32 sock_inet_ntop(int family, const void* source, char* destination, u32 size) {
    return (u32)inet_ntop(family, source, destination, (socklen_t)size);
}
u32 sock_inet_addr(const char* text) { return inet_addr(text); }
