// jni: the Java bridge as the guest sees it. This folder builds the guest JNIEnv and
// JavaVM from the function groups (functions/) over the tables (tables/); dynreg/ sits
// above it. Uses core.
//
// The guest JNIEnv and JavaVM: function tables in guest memory whose every slot is a
// thunk into a host handler. One of each serves every guest thread.
#pragma once
#include "core/types.h"

// Builds the guest JNIEnv and JavaVM and their thunks (once, from hle_init), with the
// handler of RegisterNatives that the layer above hands down (dynreg's).
void jni_init(HleHandler register_natives);
// The guest JNIEnv* (the address of the env cell); 0 before jni_init.
GuestAddr jni_guest_env();
// The guest JavaVM* (the address of the vm cell); 0 before jni_init.
GuestAddr jni_guest_vm();
