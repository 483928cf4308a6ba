/* Minimal bionic-style <assert.h> for guest test code. */
#ifndef RAVIX_GUEST_ASSERT_H
#define RAVIX_GUEST_ASSERT_H

/* Backs assert with a noreturn failure call that receives the place and the expression's text. The
   macro evaluates its argument once on success, and defining NDEBUG does not remove it. */
void __assert(const char* file, int line, const char* expression) __attribute__((noreturn));
void __assert2(const char* file, int line, const char* function, const char* expression) __attribute__((noreturn));
#define assert(e) ((e) ? (void)0 : __assert2(__FILE__, __LINE__, __func__, #e))

#endif
