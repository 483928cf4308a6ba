// GetVersion, GetJavaVM and UnregisterNatives: answered without asking Java.
#include <jni.h>

#include "core/hle/args.h"
#include "jni/functions/handler_map.h"
#include "jni/guest_env.h"

namespace {

void get_version(Cpu& cpu) { set_result(cpu, JNI_VERSION_1_6); }

void get_java_vm(Cpu& cpu) {
    if (std::uint32_t* out = arg_ptr<std::uint32_t>(cpu, 1))
        *out = jni_guest_vm();
    set_result(cpu, JNI_OK);
}

// No binding is removed.
void unregister_natives(Cpu& cpu) { set_result(cpu, 0); }

}  // namespace

void jni_bind_vm_queries(JniHandlerMap& map) {
    map["GetVersion"] = &get_version;
    map["GetJavaVM"] = &get_java_vm;
    map["UnregisterNatives"] = &unregister_natives;
}
