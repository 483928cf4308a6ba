// jni/functions: the handlers behind the guest JNIEnv's slots, in groups (calls, new
// object, look-ups, references, exceptions, strings, fields, arrays, objects, critical
// regions, buffers, throws, VM queries), the JavaVM's invocation functions and the
// argument conversion of the call families. Uses tables, the jni root's cells and core.
//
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
// FindClass, GetMethodID, GetStaticMethodID, GetFieldID, GetStaticFieldID.
void jni_bind_lookups(JniHandlerMap& map);
// Global, weak global and local references; PushLocalFrame, PopLocalFrame,
// EnsureLocalCapacity, GetObjectRefType.
void jni_bind_references(JniHandlerMap& map);
// ExceptionOccurred, ExceptionDescribe, ExceptionClear, ExceptionCheck, FatalError.
void jni_bind_exceptions(JniHandlerMap& map);
// NewStringUTF, NewString and the other string functions.
void jni_bind_strings(JniHandlerMap& map);
// GetVersion, GetJavaVM, UnregisterNatives.
void jni_bind_vm_queries(JniHandlerMap& map);
// Throw and ThrowNew: forwarded, the exception left pending for the guest or the Java
// caller of a native method.
void jni_bind_throws(JniHandlerMap& map);
// Get/Set(Static)<T>Field for the nine field types.
void jni_bind_fields(JniHandlerMap& map);
// New<T>Array, Get/Release<T>ArrayElements, Get/Set<T>ArrayRegion.
void jni_bind_arrays(JniHandlerMap& map);
// Classes, instances, object arrays and monitors.
void jni_bind_objects(JniHandlerMap& map);
// GetPrimitiveArrayCritical, ReleasePrimitiveArrayCritical.
void jni_bind_critical(JniHandlerMap& map);
// NewDirectByteBuffer, GetDirectBufferCapacity, GetDirectBufferAddress.
void jni_bind_buffers(JniHandlerMap& map);
