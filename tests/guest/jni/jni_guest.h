/* Shared by the guest units of the JNI bridge tests. */
#pragma once
#include <jni.h>
#include <stdarg.h>

/* The argument values of every call case; ravixtest.Target uses the same ones.
   Signature of every case method: (IJIDFZBCSLjava/lang/String;JIFD) + result. */
#define A_ (-7)
#define B_ 0x123456789ABCDEF0LL
#define C_ 0x7FFFFFFF
#define D_ (-2.5e-300)
#define F_ 3.25f
#define Z_ JNI_TRUE
#define Y_ ((jbyte)-3)
#define CH_ ((jchar)0xFFFE)
#define S_ ((jshort)-12345)
#define STR_ "ravix"
#define G_ (-0x0102030405060708LL)
#define H_ 42
#define K_ (-0.0625f)
#define M_ 1.0e300

#define TARGET "ravixtest/Target"

/* Set by JNI_OnLoad. */
extern JavaVM* guest_vm;
extern JNIEnv* guest_env;
