// ExceptionOccurred, ExceptionDescribe, ExceptionClear, ExceptionCheck and FatalError.
#include "core/cpu/host_fp.h"
#include "core/hle/args.h"
#include "core/hle/hle_forward.h"
#include "core/log.h"
#include "jni/functions/guest_refs.h"
#include "jni/functions/handler_map.h"
#include "jni/tables/host_env.h"

namespace {

constexpr auto exception_occurred = +[](JniEnvWord) -> JniHandle {
    return jni_new_local(jni_host_env()->ExceptionOccurred());
};

// Prints through the throwable's own Java code.
constexpr auto exception_describe = +[](JniEnvWord) {
    HostFpScope fp;
    jni_host_env()->ExceptionDescribe();
};

constexpr auto exception_clear = +[](JniEnvWord) { jni_host_env()->ExceptionClear(); };

constexpr auto exception_check = +[](JniEnvWord) -> jboolean { return jni_host_env()->ExceptionCheck(); };

// The host's own FatalError is not called.
void fatal_error(Cpu& cpu) {
    const char* text = arg_ptr<const char>(cpu, 1);
    log_fatal("JNI FatalError: %s", text ? text : "");
}

}  // namespace

void jni_bind_exceptions(JniHandlerMap& map) {
    map["ExceptionOccurred"] = forward<exception_occurred>;
    map["ExceptionDescribe"] = forward<exception_describe>;
    map["ExceptionClear"] = forward<exception_clear>;
    map["ExceptionCheck"] = forward<exception_check>;
    map["FatalError"] = &fatal_error;
}
