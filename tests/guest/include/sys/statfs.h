/* Minimal bionic-style <sys/statfs.h> for guest test code (the record is opaque here). */
#ifndef RAVIX_GUEST_SYS_STATFS_H
#define RAVIX_GUEST_SYS_STATFS_H

struct statfs;

int statfs(const char* path, struct statfs* record);

#endif
