/* Minimal bionic-style <sys/utsname.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_UTSNAME_H
#define RAVIX_GUEST_SYS_UTSNAME_H

#define SYS_NMLN 65
struct utsname {
    char sysname[SYS_NMLN];
    char nodename[SYS_NMLN];
    char release[SYS_NMLN];
    char version[SYS_NMLN];
    char machine[SYS_NMLN];
    char domainname[SYS_NMLN];
};

int uname(struct utsname* buf);

#endif
