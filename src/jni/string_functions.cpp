// NewStringUTF.
#include "jni/handler_map.h"
#include "jni/handles.h"
#include "jni/host_env.h"
#include "core/args.h"

namespace {

void new_string_utf(Cpu& cpu) {
    const char* text = arg_ptr<const char>(cpu, 1);
    if (!text) {
        set_result(cpu, 0);
        return;
    }
    // The entry owns the new local reference and is listed among the thread's locals; a null from
    // the host becomes 0.
    set_result(cpu, jni_make_handle(jni_host_env()->NewStringUTF(text), false, true));
}

}  // namespace

void jni_bind_strings(JniHandlerMap& map) { map["NewStringUTF"] = &new_string_utf; }
