/* Minimal bionic-style <arpa/inet.h> for guest test code. */
#ifndef RAVIX_GUEST_ARPA_INET_H
#define RAVIX_GUEST_ARPA_INET_H
#include <sys/socket.h>

typedef unsigned int in_addr_t;

in_addr_t inet_addr(const char* text);
const char* inet_ntop(int family, const void* source, char* destination, socklen_t size);

#endif
