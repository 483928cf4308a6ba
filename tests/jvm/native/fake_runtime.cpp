// Stand-ins for libravix.so in the loader-stub tests: one whose ravix_start reports
// where it lives and how often it ran, one without ravix_start.
#include <dlfcn.h>
#include <jni.h>

#include <cstdio>

#ifdef WITH_START
extern "C" __attribute__((visibility("default"))) jint ravix_start(JavaVM* vm) {
    static int calls = 0;
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&ravix_start), &info);
    std::printf("fake ravix_start call %d from %s vm %s\n", ++calls, info.dli_fname, vm ? "set" : "null");
    std::fflush(stdout);
    return 0x00010006;
}
#else
extern "C" __attribute__((visibility("default"))) int not_the_start(void) { return 0; }
#endif
