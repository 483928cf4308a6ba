#include "jni/functions/java_vm.h"

#include <jni.h>

#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "jni/guest_env.h"
#include "jni/tables/host_env.h"

namespace {

void store_env(Cpu& cpu) {
    if (std::uint32_t* out = arg_ptr<std::uint32_t>(cpu, 1))
        *out = jni_guest_env();
}

}  // namespace

void jni_vm_destroy(Cpu& cpu) { set_result(cpu, 0); }

void jni_vm_attach(Cpu& cpu) {
    {
        HostFpScope fp;  // attaching runs Java code (the new java.lang.Thread)
        jni_host_env();
    }
    store_env(cpu);
    set_result(cpu, 0);
}

void jni_vm_detach(Cpu& cpu) { set_result(cpu, 0); }

void jni_vm_get_env(Cpu& cpu) {
    store_env(cpu);
    set_result(cpu, JNI_OK);
}
