/* Minimal bionic-style <sys/stat.h> for guest test code (the 32-bit ARM record). */
#ifndef RAVIX_GUEST_SYS_STAT_H
#define RAVIX_GUEST_SYS_STAT_H

/* Declares file status and mode calls with fixed 32-bit time fields for the status record. */
struct guest_timespec32 {
    long tv_sec;
    long tv_nsec;
};

/* Alignment adds four hidden bytes before both st_size (offset 48) and st_blocks (offset 64),
   giving 104 bytes in total. The full inode number is the last field. */
struct stat {
    unsigned long long st_dev;
    unsigned char __pad0[4];
    unsigned long __st_ino;
    unsigned int st_mode;
    unsigned int st_nlink;
    unsigned int st_uid;
    unsigned int st_gid;
    unsigned long long st_rdev;
    unsigned char __pad3[4];
    long long st_size;
    unsigned long st_blksize;
    unsigned long long st_blocks;
    struct guest_timespec32 st_atim;
    struct guest_timespec32 st_mtim;
    struct guest_timespec32 st_ctim;
    unsigned long long st_ino;
};

/* File types are values, not flags: 0120000 contains the bit of 0100000, so mask with S_IFMT and
   compare for equality. */
#define S_IFMT 0170000
#define S_IFDIR 0040000
#define S_IFREG 0100000
#define S_IFLNK 0120000

int stat(const char* path, struct stat* st);
int lstat(const char* path, struct stat* st);
int fstat(int fd, struct stat* st);
int mkdir(const char* path, unsigned mode);
int chmod(const char* path, unsigned mode);
int fchmod(int fd, unsigned mode);
unsigned umask(unsigned mask);
int mknod(const char* path, unsigned mode, unsigned long long dev);

#endif
