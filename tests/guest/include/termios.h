/* Minimal bionic-style <termios.h> for guest test code (the record is opaque here). */
#ifndef RAVIX_GUEST_TERMIOS_H
#define RAVIX_GUEST_TERMIOS_H

struct termios;

int tcgetattr(int fd, struct termios* t);
int tcsetattr(int fd, int action, const struct termios* t);

#endif
