/* Path building for the file tests: dir + "/" + name into a caller's buffer. */
#ifndef RAVIX_GUEST_FILES_PATHS_H
#define RAVIX_GUEST_FILES_PATHS_H
#include <string.h>

static inline char* join(char* out, const char* dir, const char* name) {
    strcpy(out, dir);
    strcat(out, "/");
    strcat(out, name);
    return out;
}

#endif
