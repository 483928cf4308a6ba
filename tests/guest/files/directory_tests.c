/* Directory handles from guest code. */
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "../libc/harness.h"

/* dir holds exactly one entry, name (besides "." and ".."). */
int directory_tests(const char* dir, const char* name) {
    t_checks = 0;
    DIR* d = opendir(dir);
    check("opendir", 0, d != 0, 1);
    struct dirent* first = readdir(d);
    unsigned seen = 0;
    struct dirent* e = first;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            e = readdir(d);
        check("readdir same buffer", i, (unsigned)e, (unsigned)first);
        if (!e)
            break;
        check("d_reclen", i, e->d_reclen, 280);
        if (strcmp(e->d_name, ".") == 0)
            seen |= 1;
        else if (strcmp(e->d_name, "..") == 0)
            seen |= 2;
        else if (strcmp(e->d_name, name) == 0)
            seen |= 4;
    }
    check("entries", 0, seen, 7);
    check("readdir end", 0, (unsigned)readdir(d), 0);
    check("readdir end", 1, (unsigned)readdir(d), 0);
    check("closedir", 0, (unsigned)closedir(d), 0);
    errno = 0;
    check("closedir twice", 0, (unsigned)closedir(d), (unsigned)-1);
    check("closedir twice errno", 0, (unsigned)errno, 0);
    check("readdir closed", 0, (unsigned)readdir(d), 0);
    void* never = malloc(16);
    check("closedir never opened", 0, (unsigned)closedir((DIR*)never), (unsigned)-1);
    free(never);

    errno = 0;
    check("opendir missing", 0, (unsigned)opendir("/nonexistent/ravix"), 0);
    check("opendir missing", 1, (unsigned)errno, ENOENT);

    struct dirent entry, *result = (struct dirent*)0x1234;
    DIR* again = opendir(dir);
    check("readdir_r", 0, (unsigned)readdir_r(again, &entry, &result), 0);
    check("readdir_r result", 0, (unsigned)result, 0);
    check("readdir_r null result", 0, (unsigned)readdir_r(again, &entry, 0), 0);
    check("closedir", 1, (unsigned)closedir(again), 0);
    return t_checks;
}

/* The entry of dir whose name is longest: its length, and its d_type. */
unsigned longest_entry(const char* dir, unsigned* type) {
    DIR* d = opendir(dir);
    unsigned best = 0;
    for (struct dirent* e; (e = readdir(d)) != 0;) {
        unsigned n = strlen(e->d_name);
        if (n > best) {
            best = n;
            *type = e->d_type;
        }
    }
    closedir(d);
    return best;
}
