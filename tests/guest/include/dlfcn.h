/* Minimal bionic-style <dlfcn.h> for guest test code (32-bit ARM values). */
#ifndef RAVIX_GUEST_DLFCN_H
#define RAVIX_GUEST_DLFCN_H

#define RTLD_LOCAL 0
#define RTLD_LAZY 1
#define RTLD_NOW 2
#define RTLD_GLOBAL 2
#define RTLD_DEFAULT ((void*)0xffffffff)
#define RTLD_NEXT ((void*)0xfffffffe)

typedef struct {
    const char* dli_fname;
    void* dli_fbase;
    const char* dli_sname;
    void* dli_saddr;
} Dl_info;

void* dlopen(const char* name, int flags);
int dlclose(void* handle);
void* dlsym(void* handle, const char* name);
char* dlerror(void);
int dladdr(const void* address, Dl_info* info);

/* The unwinder's look-up of a pc's exception-index table. */
typedef unsigned _Unwind_Ptr;
_Unwind_Ptr __gnu_Unwind_Find_exidx(_Unwind_Ptr pc, int* count);
_Unwind_Ptr dl_unwind_find_exidx(_Unwind_Ptr pc, int* count);

#endif
