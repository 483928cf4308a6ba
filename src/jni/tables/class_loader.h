// Class look-up through the class loader captured at boot.
#pragma once
#include <jni.h>

// Keeps (as a global reference) the class loader of the named class, or, when the class
// is not found, the boot thread's context class loader; nothing when neither exists.
void jni_capture_class_loader(JNIEnv* env, const char* class_name);
// The class of the '/'-form name as a local reference: host FindClass, then the
// captured loader; null after the INFO line "JNI FindClass(%s) failed". Leaves no
// exception pending.
jclass jni_find_class(JNIEnv* env, const char* name);
// True once a class loader has been captured.
bool jni_class_loader_captured();
