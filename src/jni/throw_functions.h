// The guest JNIEnv's Throw and ThrowNew: forwarded to the host, the exception left
// pending (a native method called from Java then throws it in its caller).
#pragma once
#include "jni/handler_map.h"

// Binds "Throw" (r1 throwable handle) and "ThrowNew" (r1 class handle, r2 guest address
// of the message); r0 := the host's jint result.
void jni_bind_throws(JniHandlerMap& map);
