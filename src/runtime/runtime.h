// runtime: the composition root. ravix_start and the boot sequence, and the order in
// which the handler families register. The only code that knows every layer: core
// (memory, cpu, hle, interp, loader), libc, jni and dynreg; nothing includes it but the
// tests, the benchmarks and the JNI test natives.
#pragma once
#include <jni.h>

#include <string>

// Boots the runtime once (first call) and returns JNI_VERSION_1_6 on every path.
extern "C" __attribute__((visibility("default"))) jint ravix_start(JavaVM* vm);

// The boot sequence: true when the runtime is (now or already) booted.
bool runtime_boot(const std::string& native_dir, JavaVM* vm);

// hle_init with every handler family in the boot's order: the C runtime's families, then
// the guest JNIEnv and JavaVM (whose RegisterNatives is dynreg's). Once; later calls do
// nothing.
void runtime_hle_init();
