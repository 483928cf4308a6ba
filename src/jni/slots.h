// The slot layout of the JNI 1.6 function table (JNINativeInterface) as the guest sees it.
#pragma once
#include <cstddef>

constexpr std::size_t jni_env_slot_count = 233;
constexpr std::size_t jni_vm_slot_count = 8;

// The JNI name of every function-table slot, in slot order ("reserved0" to
// "GetObjectRefType"); a name starting with "reserved" marks a slot that holds 0.
extern const char* const jni_env_slot_names[jni_env_slot_count];

// True for the four reserved slots' names.
bool jni_slot_is_reserved(const char* name);
