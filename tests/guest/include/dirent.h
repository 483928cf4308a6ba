/* Minimal bionic-style <dirent.h> for guest test code (the 32-bit ARM record). */
#ifndef RAVIX_GUEST_DIRENT_H
#define RAVIX_GUEST_DIRENT_H

/* Reads directories through an opaque DIR, one record at a time. Field order fixes the guest
   layout: d_name starts at byte 19 (8 + 8 + 2 + 1), and 8-byte alignment rounds the whole record
   to 280 bytes. */
struct dirent {
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[256];
};

#define DT_DIR 4
#define DT_REG 8

typedef struct DIR DIR;

DIR* opendir(const char* path);
struct dirent* readdir(DIR* dir);
int readdir_r(DIR* dir, struct dirent* entry, struct dirent** result);
int closedir(DIR* dir);
int scandir(const char* path, struct dirent*** list, int (*filter)(const struct dirent*),
            int (*compare)(const struct dirent**, const struct dirent**));

#endif
