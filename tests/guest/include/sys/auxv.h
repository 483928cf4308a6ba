/* Minimal bionic-style <sys/auxv.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_AUXV_H
#define RAVIX_GUEST_SYS_AUXV_H

#define AT_PAGESZ 6
#define AT_HWCAP 16
#define AT_HWCAP2 26
unsigned long getauxval(unsigned long type);

#endif
