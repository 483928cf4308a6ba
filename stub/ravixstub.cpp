// libravixstub.so: loaded by the game's Java code; loads libravix.so from its own
// directory (else by bare name) and hands it the JavaVM.
#include <dlfcn.h>
#include <jni.h>

#include <cstring>

#include "core/log.h"

namespace {
constexpr char runtime_name[] = "libravix.so";
constexpr std::size_t path_size = 1024;
// The longest own path that is used; a longer one falls back to the bare name.
constexpr std::size_t max_own_path = 1007;
using StartFn = jint (*)(JavaVM*);
}  // namespace

extern "C" __attribute__((visibility("default"))) jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    char path[path_size] = {};
    std::memcpy(path, runtime_name, sizeof runtime_name);
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&JNI_OnLoad), &info) != 0 && info.dli_fname &&
        std::strlen(info.dli_fname) <= max_own_path) {
        std::strcpy(path, info.dli_fname);
        char* slash = std::strrchr(path, '/');
        std::strcpy(slash ? slash + 1 : path, runtime_name);
    }
    void* runtime = dlopen(path, RTLD_NOW);
    if (!runtime)
        runtime = dlopen(runtime_name, RTLD_NOW);
    if (!runtime) {
        const char* why = dlerror();
        log_error("stub: cannot load runtime: %s", why ? why : "");
        return -1;
    }
    auto start = reinterpret_cast<StartFn>(dlsym(runtime, "ravix_start"));
    if (!start) {
        log_error("stub: no ravix_start");
        return -1;
    }
    return start(vm);
}
