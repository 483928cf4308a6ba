// ExceptionCheck and ExceptionClear.
#include "jni/handler_map.h"
#include "jni/host_env.h"
#include "core/args.h"

namespace {

void exception_check(Cpu& cpu) { set_result(cpu, jni_host_env()->ExceptionCheck() & 0xffu); }

void exception_clear(Cpu&) { jni_host_env()->ExceptionClear(); }

}  // namespace

void jni_bind_exceptions(JniHandlerMap& map) {
    map["ExceptionCheck"] = &exception_check;
    map["ExceptionClear"] = &exception_clear;
}
