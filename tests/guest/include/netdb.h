/* Minimal bionic-style <netdb.h> for guest test code. */
#ifndef RAVIX_GUEST_NETDB_H
#define RAVIX_GUEST_NETDB_H
#include <sys/socket.h>

/* Resolves names to addresses. getaddrinfo returns its error code directly and chains results
   through ai_next for freeaddrinfo to release; ai_canonname precedes ai_addr here, the reverse of
   glibc's order. */
#define EAI_FAIL 4

struct hostent;
struct addrinfo {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    socklen_t ai_addrlen;
    char* ai_canonname;
    struct sockaddr* ai_addr;
    struct addrinfo* ai_next;
};

struct hostent* gethostbyname(const char* name);
int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result);
void freeaddrinfo(struct addrinfo* list);

#endif
