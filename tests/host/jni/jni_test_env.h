// Start-up and call helpers of the JNI bridge tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "fake_jni.h"

// Guest heap, hle_init (which builds the guest JNIEnv and JavaVM), the fake host VM and
// the guest library libjnibridge.so; once per process. Resets the fake's records.
FakeJni& jni_test_init();
// A function of libjnibridge.so.
GuestAddr bridge_fn(const char* name);
// Runs a function of libjnibridge.so with 32-bit arguments; r0 | r1 << 32.
std::uint64_t bridge_call(const char* name, const std::vector<std::uint32_t>& args);
// The guest address held in a slot of the guest JNIEnv's function table.
GuestAddr env_slot(const char* jni_name);
// Calls guest code at fn with r0-r3 from regs and the given stack words at SP (padded to
// an even count), from guest code; returns the callee's r0 | r1 << 32 as they came back.
std::uint64_t call_with_regs(GuestAddr fn, const std::vector<std::uint32_t>& r0_to_r3,
                             const std::vector<std::uint32_t>& stack = {});
// Calls the guest JNIEnv slot with r0 = the guest JNIEnv*, r1-r3 from regs and the given
// stack words; returns the slot's r0 | r1 << 32.
std::uint64_t call_slot(const char* jni_name, const std::vector<std::uint32_t>& r1_to_r3,
                        const std::vector<std::uint32_t>& stack = {});
// Host pointer of a guest address.
template <typename T = std::uint32_t>
T* at(GuestAddr a) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(a));
}
// Messages of the runtime's log written while fn runs.
std::vector<std::string> logged(const std::function<void()>& fn);
// True when the messages hold one that contains text.
bool has_line(const std::vector<std::string>& messages, const std::string& text);
