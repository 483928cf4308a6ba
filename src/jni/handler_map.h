// The name-to-handler map from which jni_init fills the guest JNIEnv: each family of
// JNIEnv functions binds its handlers under their bare JNI names.
#pragma once
#include <string>
#include <unordered_map>

#include "core/types.h"

using JniHandlerMap = std::unordered_map<std::string, HleHandler>;

// Call<T>Method, CallNonvirtual<T>Method and CallStatic<T>Method in their three forms.
void jni_bind_calls(JniHandlerMap& map);
// NewObject, NewObjectV, NewObjectA.
void jni_bind_new_object(JniHandlerMap& map);
// FindClass, GetMethodID, GetStaticMethodID.
void jni_bind_lookups(JniHandlerMap& map);
// NewGlobalRef, DeleteGlobalRef, DeleteLocalRef.
void jni_bind_references(JniHandlerMap& map);
// ExceptionCheck, ExceptionClear.
void jni_bind_exceptions(JniHandlerMap& map);
// NewStringUTF.
void jni_bind_strings(JniHandlerMap& map);
// GetVersion, GetJavaVM.
void jni_bind_vm_queries(JniHandlerMap& map);
// RegisterNatives (dynreg).
void jni_bind_natives(JniHandlerMap& map);
// Throw and ThrowNew: forwarded, the exception left pending for the guest or the Java
// caller of a native method.
void jni_bind_throws(JniHandlerMap& map);
