/* The dynamic-linker and unwinder look-ups as guest code calls them. */
#include <dlfcn.h>

typedef unsigned int u32;

int __aeabi_unwind_cpp_pr0(void);

u32 dl_both(void) { return 1; }
/* Also the name of a host handler: dlsym finds the handler first. */
u32 dl_registered(void) { return 10; }

u32 dlt_dlopen(const char* name, int flags) { return (u32)dlopen(name, flags); }
u32 dlt_dlclose(u32 handle) { return (u32)dlclose((void*)handle); }
u32 dlt_dlsym(u32 handle, const char* name) { return (u32)dlsym((void*)handle, name); }
u32 dlt_dlerror(void) { return (u32)dlerror(); }
u32 dlt_dladdr(u32 address, Dl_info* info) { return (u32)dladdr((const void*)address, info); }
u32 dlt_find_exidx(u32 pc, int* count) { return __gnu_Unwind_Find_exidx(pc, count); }
u32 dlt_dl_find_exidx(u32 pc, int* count) { return dl_unwind_find_exidx(pc, count); }
u32 dlt_personality(void) { return (u32)__aeabi_unwind_cpp_pr0(); }

/* dlsym(handle, name), then a call of what it found with the argument. */
u32 dlt_call_found(u32 handle, const char* name, u32 argument) {
    u32 (*fn)(u32) = (u32 (*)(u32))dlsym((void*)handle, name);
    return fn ? fn(argument) : 0xdead;
}
