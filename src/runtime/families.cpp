// The handler families in the order in which they register.
#include "core/hle/hle.h"
#include "jni/dynreg/dynreg.h"
#include "jni/guest_env.h"
#include "libc/libc.h"
#include "runtime/runtime.h"

namespace {

void register_jni() { jni_init(dynreg_guest_register_natives); }

constexpr HleFamily families[] = {
    {hle_register_libc},
    {hle_register_stdio},
    {hle_register_pthread},
    {hle_register_gles},
    {hle_register_dl},
    {hle_register_misc},
    {hle_register_extras, true},
    {register_jni},
};

}  // namespace

void runtime_hle_init() { hle_init(families); }
