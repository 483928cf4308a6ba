// The invocation-interface handlers of the guest JavaVM.
#pragma once
#include "core/types.h"

// DestroyJavaVM: nothing; r0 = 0.
void jni_vm_destroy(Cpu& cpu);
// AttachCurrentThread(AsDaemon): gives the thread a host JNIEnv, stores the guest
// JNIEnv* at r1 (when not 0); r0 = 0.
void jni_vm_attach(Cpu& cpu);
// DetachCurrentThread: nothing (the host thread stays attached); r0 = 0.
void jni_vm_detach(Cpu& cpu);
// GetEnv: stores the guest JNIEnv* at r1 (when not 0), any version; r0 = JNI_OK.
void jni_vm_get_env(Cpu& cpu);
