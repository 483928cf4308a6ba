// Test-only natives for the guest fault handling inside a real JVM: guest null-page reads
// (fast-memory faults recompiled to the callbacks) between the JVM's own null-pointer
// faults, and a guest fault in a memory callback that must end in the crash dump.
#include <jni.h>

#include <cstring>
#include <initializer_list>

#include "core/cpu/call_guest.h"
#include "core/cpu/guest_code.h"
#include "core/memory/memory.h"

namespace {

GuestAddr guest_words(std::initializer_list<std::uint32_t> words) {
    const GuestAddr a = guest_memalign(16, static_cast<std::uint32_t>(words.size() * 4));
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), words.begin(), words.size() * 4);
    guest_code_add(a, static_cast<std::uint32_t>(words.size() * 4));
    return a;
}

// f(address, n): n reads of the word at address; returns the last value.
jint null_reads(JNIEnv*, jclass, jint n) {
    static const GuestAddr loop = guest_words({
        0xE5902000,  // 1: ldr r2, [r0]
        0xE2511001,  //    subs r1, r1, #1
        0x1AFFFFFC,  //    bne 1b
        0xE1A00002,  //    mov r0, r2
        0xE12FFF1E,  //    bx lr
    });
    const std::uint32_t args[] = {0, static_cast<std::uint32_t>(n)};
    return static_cast<jint>(call_guest(loop, args, 2));
}

// f(address): stores to address, which lies outside guest memory (above the null page).
void bad_write(JNIEnv*, jclass) {
    static const GuestAddr store = guest_words({
        0xE5801000,  // str r1, [r0]
        0xE12FFF1E,  // bx lr
    });
    const std::uint32_t args[] = {0x0f000000, 1};
    call_guest(store, args, 2);
}

}  // namespace

extern "C" JNIEXPORT void JNICALL Java_ravixtest_CpuFaults_bind(JNIEnv* env, jclass cls) {
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nullReads"), const_cast<char*>("(I)I"), reinterpret_cast<void*>(null_reads)},
        {const_cast<char*>("badWrite"), const_cast<char*>("()V"), reinterpret_cast<void*>(bad_write)},
    };
    env->RegisterNatives(cls, methods, 2);
}
