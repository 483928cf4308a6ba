/* Minimal bionic-style <setjmp.h> for guest test code (32-bit ARM: 64-word buffers). */
#ifndef RAVIX_GUEST_SETJMP_H
#define RAVIX_GUEST_SETJMP_H

typedef long jmp_buf[64];
typedef long sigjmp_buf[64 + 1];

int setjmp(jmp_buf env) __attribute__((returns_twice));
int _setjmp(jmp_buf env) __attribute__((returns_twice));
int sigsetjmp(sigjmp_buf env, int save_mask) __attribute__((returns_twice));
void longjmp(jmp_buf env, int value) __attribute__((noreturn));
void _longjmp(jmp_buf env, int value) __attribute__((noreturn));
void siglongjmp(sigjmp_buf env, int value) __attribute__((noreturn));

#endif
