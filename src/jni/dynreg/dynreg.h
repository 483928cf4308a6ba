// dynreg: Java native methods whose bodies are guest functions. Uses the jni folders
// (the guest JNIEnv, the tables), libc's guest threads (pthread_guest.h) and core; the
// architecture's stub code and common entry are in arch/<arch>.
//
// Public: this header. (dynreg_arch.h and dynreg_names.h are dynreg's own.)
//
// dynreg: Java native methods whose bodies are guest functions. Each binding gets a
// NativeRecord and a trampoline stub; a Java call through the stub runs the guest
// function on the calling thread and hands its result back to Java.
#pragma once
#include <jni.h>

#include <cstdint>
#include <string>

#include "core/types.h"

// One bound Java native method: reached only through its stub, never freed, read-only
// once its stub exists.
struct NativeRecord {
    GuestAddr guest_function = 0;  // bit 0 set: Thumb code
    std::string letters;           // one per parameter: Z B C S I J F D, or L for references
    char return_letter = 'V';      // V Z B C S I J F D, or L for references
    std::string name;              // for the fatal message: Class/Name.method, or the bare method name
};

// A new trampoline stub that enters the common entry with record; the code is visible
// to instruction fetch when this returns. Stubs and their pages are never freed.
void* dynreg_make_stub(const NativeRecord* record);

// Number of stub pages mapped so far.
std::size_t dynreg_stub_page_count();

// Binds every guest export named as a JNI short name to each native method of that name
// that its class declares; returns the number of methods bound. Boot thread only.
int dynreg_register_all(JNIEnv* env);

// Binds one method named by the guest (name and signature are guest texts used in
// place); 0 when the host accepted it, -1 when the host refused it or when the class
// is null or the signature malformed (these never reach the host).
int dynreg_register_guest_native(JNIEnv* env, jclass clazz, const char* name, const char* sig, GuestAddr fn);

// The JNI type descriptor of a parameter or return class ("I", "Ljava/lang/String;", "[[I").
std::string dynreg_type_descriptor(JNIEnv* env, jclass c);

// HLE handler of the guest JNIEnv slot RegisterNatives: r1 class handle, r2 guest
// method array, r3 count; r0 := 0, or -1 when any method (or the call) was refused.
void dynreg_guest_register_natives(Cpu& cpu);
