// Runtime entry and boot sequence.
#pragma once
#include <jni.h>

#include <string>
#include <vector>

// Boots the runtime once (first call) and returns JNI_VERSION_1_6 on every path.
extern "C" __attribute__((visibility("default"))) jint ravix_start(JavaVM* vm);

// The boot sequence: true when the runtime is (now or already) booted.
bool runtime_boot(const std::string& native_dir, JavaVM* vm);

struct LibraryEntry {
    std::string file_name;     // e.g. libgame_arm32.so
    std::string library_name;  // e.g. libgame.so
};
// The guest libraries of the directory, each after the libraries it needs.
std::vector<LibraryEntry> discover(const std::string& native_dir);

// Makes the calling host thread a guest thread unless it already is one.
void guest_thread_attach();
