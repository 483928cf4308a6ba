// ravix_start, libravix's JNI_OnLoad and the boot sequence.
#include "runtime/runtime.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "core/cpu/call_guest.h"
#include "core/loader/loader.h"
#include "core/log.h"
#include "core/memory/memory.h"
#include "jni/dynreg/dynreg.h"
#include "jni/guest_env.h"
#include "jni/tables/class_loader.h"
#include "jni/tables/host_env.h"
#include "libc/pthread/pthread_guest.h"

namespace {

constexpr jint ravix_jni_version = 0x00010006;

bool boot_in_progress = false;
bool booted = false;

// The classes whose class loader the runtime keeps for class look-ups, in probe order.
constexpr const char* probe_classes[] = {"plxfix/Fix", "org/fmod/FMODAudioDevice", "com/vendrel/common/BaseActivity"};

// The six integer-division helpers whose guest copies are replaced by the handlers.
constexpr const char* division_helpers[] = {
    "__aeabi_idiv", "__aeabi_uidiv", "__aeabi_idivmod", "__aeabi_uidivmod", "__aeabi_ldivmod", "__aeabi_uldivmod",
};

std::string own_directory() {
    Dl_info info;
    std::memset(&info, 0, sizeof info);
    dladdr(reinterpret_cast<void*>(&ravix_start), &info);
    std::string path = info.dli_fname ? info.dli_fname : "";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// Captures the class loader of the first probe class the host finds (else the fall-back).
void capture_class_loader(JNIEnv* env) {
    const char* found = nullptr;
    for (const char* name : probe_classes) {
        if (jclass cls = env->FindClass(name)) {
            env->DeleteLocalRef(cls);
            found = name;
            break;
        }
        env->ExceptionClear();
    }
    jni_capture_class_loader(env, found ? found : probe_classes[2]);
}

// Calls each module's guest JNI_OnLoad with the guest JavaVM and a null reserved word.
void run_guest_jni_onload(const std::vector<Module*>& modules) {
    for (Module* m : modules) {
        const GuestAddr onload = module_lookup_symbol(*m, "JNI_OnLoad");
        if (onload == 0)
            continue;
        const std::uint32_t args[2] = {jni_guest_vm(), 0};
        const std::uint64_t result = call_guest(onload, args, 2);
        log_info("%s JNI_OnLoad -> %x", m->name.c_str(), static_cast<std::uint32_t>(result));
    }
}

}  // namespace

bool runtime_boot(const std::string& native_dir, JavaVM* vm) {
    if (booted)
        return true;
    if (!guest_heap_init())
        return false;
    jni_set_vm(vm);
    capture_class_loader(jni_host_env());
    runtime_hle_init();
    guest_thread_attach();

    const std::vector<LibraryEntry> order = discover(native_dir);
    if (order.empty()) {
        log_info("ravix: no *_arm32.so found in %s", native_dir.c_str());
        return false;
    }
    std::vector<Module*> modules;
    for (const LibraryEntry& entry : order) {
        const std::string path = native_dir + "/" + entry.file_name;
        Module* m = elf_load(path.c_str(), entry.library_name.c_str());
        if (!m)
            return false;
        modules.push_back(m);
    }
    for (Module* m : modules)
        for (const char* name : division_helpers)
            elf_hook(*m, name, name);
    for (Module* m : modules)
        module_run_initializers(*m);
    run_guest_jni_onload(modules);
    dynreg_register_all(jni_host_env());

    booted = true;
    return true;
}

extern "C" jint ravix_start(JavaVM* vm) {
    static std::recursive_mutex start_mutex;
    std::lock_guard<std::recursive_mutex> lock(start_mutex);
    if (boot_in_progress)
        return ravix_jni_version;
    boot_in_progress = true;
    const std::string dir = own_directory();
    log_info("ravix: starting, native dir %s", dir.c_str());
    if (!runtime_boot(dir, vm))
        log_fatal("ravix: boot failed");
    boot_in_progress = false;
    return ravix_jni_version;
}

extern "C" __attribute__((visibility("default"))) jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    ravix_start(vm);
    return ravix_jni_version;
}
