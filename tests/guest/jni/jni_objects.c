/* References, monitors, exceptions, classes, direct buffers, critical arrays and the
   refused null arguments. */
#include <pthread.h>
#include <stdint.h>
#include <string.h>

#include "jni_guest.h"

#define DATA "ravixtest/Data"

/* A weak global handle of a new string "weak ref" whose local handle is deleted. */
JNIEXPORT jint t_weak_make(JNIEnv* env, jobject unused) {
    (void)unused;
    jobject local = (*env)->NewStringUTF(env, "weak ref");
    jobject weak = (*env)->NewWeakGlobalRef(env, local);
    (*env)->DeleteLocalRef(env, local);
    return (jint)weak;
}

/* Checks the weak handle made by t_weak_make and deletes it. Bits: 1 not the same as
   null, 2 still the string, 4 NewLocalRef of it works, 8 GetObjectRefType answers 1,
   16 PopLocalFrame gives its handle back, 32 PushLocalFrame and EnsureLocalCapacity
   answer 0. */
JNIEXPORT jint t_weak_check(JNIEnv* env, jobject unused, jint handle) {
    (void)unused;
    jobject weak = (jobject)handle;
    jint bits = 0;
    bits |= !(*env)->IsSameObject(env, weak, 0) << 0;
    bits |= ((*env)->GetStringUTFLength(env, weak) == 8) << 1;
    jobject local = (*env)->NewLocalRef(env, weak);
    bits |= (local && local != weak && (*env)->IsSameObject(env, local, weak)) << 2;
    bits |= ((*env)->GetObjectRefType(env, weak) == JNILocalRefType) << 3;
    bits |= ((*env)->PopLocalFrame(env, local) == local) << 4;
    bits |= ((*env)->PushLocalFrame(env, 16) == 0 && (*env)->EnsureLocalCapacity(env, 100) == 0) << 5;
    (*env)->DeleteWeakGlobalRef(env, weak);
    return bits;
}

static struct {
    jobject lock;
    volatile int entered;
    int enter_result, exit_result;
} contention;

/* Attaches, announces itself with Data.contend(), then waits for the monitor. */
static void* contender(void* unused) {
    (void)unused;
    JNIEnv* env = 0;
    (*guest_vm)->AttachCurrentThread(guest_vm, (void**)&env, 0);
    jclass cls = (*env)->FindClass(env, DATA);
    (*env)->CallStaticVoidMethod(env, cls, (*env)->GetStaticMethodID(env, cls, "contend", "()V"));
    contention.enter_result = (*env)->MonitorEnter(env, contention.lock);
    contention.entered = 1;
    contention.exit_result = (*env)->MonitorExit(env, contention.lock);
    (*env)->DeleteLocalRef(env, cls);
    (*guest_vm)->DetachCurrentThread(guest_vm);
    return 0;
}

/* Holds lock's monitor while a second guest thread tries to enter it. Bits: 1 entered,
   2 Java saw the second thread blocked while this one held the monitor, 4 the second
   thread had not entered before the exit, 8 exited, 16 the second thread entered and
   exited after it, with results 0. */
JNIEXPORT jint t_monitor(JNIEnv* env, jobject lock) {
    jint bits = 0;
    jclass cls = (*env)->FindClass(env, DATA);
    jmethodID await = (*env)->GetStaticMethodID(env, cls, "awaitBlocked", "(Ljava/lang/Object;)Z");
    contention.lock = (*env)->NewGlobalRef(env, lock);
    contention.entered = 0;
    contention.enter_result = contention.exit_result = -1;
    bits |= ((*env)->MonitorEnter(env, lock) == 0) << 0;
    pthread_t thread;
    if (pthread_create(&thread, 0, contender, 0) != 0) {
        (*env)->MonitorExit(env, lock);
        return -1;
    }
    bits |= ((*env)->CallStaticBooleanMethod(env, cls, await, lock) != 0) << 1;
    bits |= (contention.entered == 0) << 2;
    bits |= ((*env)->MonitorExit(env, lock) == 0) << 3;
    pthread_join(thread, 0);
    bits |= (contention.entered && contention.enter_result == 0 && contention.exit_result == 0) << 4;
    (*env)->DeleteGlobalRef(env, contention.lock);
    return bits;
}

/* Leaves an IllegalArgumentException with the text "thrown by guest: grüße" pending;
   returns ThrowNew's result. */
JNIEXPORT jint t_throw_new(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, "java/lang/IllegalArgumentException");
    return (*env)->ThrowNew(env, cls, "thrown by guest: gr\xc3\xbc\xc3\x9f" "e");
}

/* Throws the given throwable; returns Throw's result. */
JNIEXPORT jint t_throw(JNIEnv* env, jobject throwable) { return (*env)->Throw(env, throwable); }

/* Raises, looks at and describes an exception itself. Bits: 1 ExceptionCheck saw it,
   2 ExceptionOccurred gave it, an IllegalStateException, 4 none pending after
   ExceptionDescribe, 8 ExceptionClear of nothing is harmless. */
JNIEXPORT jint t_exception_functions(JNIEnv* env, jobject unused) {
    (void)unused;
    jint bits = 0;
    jclass ise = (*env)->FindClass(env, "java/lang/IllegalStateException");
    (*env)->ThrowNew(env, ise, "described by guest");
    bits |= ((*env)->ExceptionCheck(env) == JNI_TRUE) << 0;
    jthrowable t = (*env)->ExceptionOccurred(env);
    (*env)->ExceptionDescribe(env);
    bits |= (t && (*env)->IsInstanceOf(env, t, ise)) << 1;
    bits |= ((*env)->ExceptionCheck(env) == JNI_FALSE) << 2;
    (*env)->ExceptionClear(env);
    bits |= ((*env)->ExceptionCheck(env) == JNI_FALSE) << 3;
    return bits;
}

/* obj is a TargetSub. One bit per check that holds. */
JNIEXPORT jint t_classes(JNIEnv* env, jobject obj) {
    jint bits = 0;
    jclass target = (*env)->FindClass(env, TARGET);
    jclass object = (*env)->FindClass(env, "java/lang/Object");
    jclass string = (*env)->FindClass(env, "java/lang/String");
    jclass cls = (*env)->GetObjectClass(env, obj);
    bits |= (*env)->IsSameObject(env, (*env)->GetSuperclass(env, cls), target) << 0;
    bits |= (*env)->IsInstanceOf(env, obj, target) << 1;
    bits |= !(*env)->IsInstanceOf(env, obj, string) << 2;
    bits |= (*env)->IsAssignableFrom(env, cls, target) << 3;
    bits |= !(*env)->IsAssignableFrom(env, target, cls) << 4;
    bits |= ((*env)->GetSuperclass(env, object) == 0) << 5;
    jobject fresh = (*env)->AllocObject(env, target);
    bits |= (fresh && (*env)->IsInstanceOf(env, fresh, target) && !(*env)->IsSameObject(env, fresh, obj)) << 6;
    bits |= (*env)->IsInstanceOf(env, 0, string) << 7;
    return bits;
}

static unsigned char guest_memory[16];

typedef jobject (*new_buffer_raw)(JNIEnv*, void*, uint64_t);

/* out[0] := a direct buffer over 16 bytes of guest memory holding 0..15; out[1] := one
   made with the capacity 2^32 + 8, which the guest's 32-bit JNI cuts to 8. Bits: 1 the
   first one's address is the guest memory's own, 2 its capacity reads 16 with r1 = 0,
   4 the second's capacity is 8. */
JNIEXPORT jint t_buffer_new(JNIEnv* env, jobjectArray out) {
    for (int i = 0; i < 16; ++i)
        guest_memory[i] = (unsigned char)i;
    jobject b = (*env)->NewDirectByteBuffer(env, guest_memory, 16);
    jobject cut = ((new_buffer_raw)(*env)->NewDirectByteBuffer)(env, guest_memory, ((uint64_t)1 << 32) + 8);
    (*env)->SetObjectArrayElement(env, out, 0, b);
    (*env)->SetObjectArrayElement(env, out, 1, cut);
    jint bits = 0;
    bits |= ((*env)->GetDirectBufferAddress(env, b) == guest_memory) << 0;
    bits |= ((*env)->GetDirectBufferCapacity(env, b) == 16) << 1;
    bits |= ((*env)->GetDirectBufferCapacity(env, cut) == 8) << 2;
    return bits;
}

/* Byte i of the guest memory behind t_buffer_new's buffer. */
JNIEXPORT jint t_buffer_memory(JNIEnv* env, jobject unused, jint i) {
    (void)env;
    (void)unused;
    return guest_memory[i];
}

/* buffer is a Java direct buffer of 64 bytes holding 0..63. Writes 0xA0 to byte 0, asks
   for the address again, writes 0xA1 to byte 1 through the second address. Bits: 1 its
   bytes arrived, 2 the second address is the first, 4 the first write survived the
   second request, 8 the capacity is 64. */
JNIEXPORT jint t_buffer_write(JNIEnv* env, jobject buffer) {
    unsigned char* p = (*env)->GetDirectBufferAddress(env, buffer);
    jint bits = 0;
    if (!p)
        return -1;
    bits |= (p[5] == 5 && p[63] == 63) << 0;
    p[0] = 0xA0;
    unsigned char* again = (*env)->GetDirectBufferAddress(env, buffer);
    bits |= (again == p) << 1;
    bits |= (again[0] == 0xA0) << 2;
    again[1] = 0xA1;
    bits |= ((*env)->GetDirectBufferCapacity(env, buffer) == 64) << 3;
    return bits;
}

/* Byte i of a direct buffer as the guest sees it. */
JNIEXPORT jint t_buffer_peek(JNIEnv* env, jobject buffer, jint i) {
    unsigned char* p = (*env)->GetDirectBufferAddress(env, buffer);
    return p ? p[i] : -1;
}

/* Critical arrays. io[0] := int[3] {1, 2, 3}, whose critical copy is changed while the
   array's own local handle is deleted and the collector runs: element 0 := 10, committed,
   then element 1 := 20, released with 0. io[1] := double[3] whose copy's change is
   dropped with JNI_ABORT. io[2] := byte[3] whose copy gets 7 in element 2. Bits: 1 the
   int copy held the elements and isCopy was set, 2 the commit reached Java, 4 a second
   release of the freed copy and a release of an unknown address change nothing. */
JNIEXPORT jint t_critical(JNIEnv* env, jobjectArray io) {
    jint bits = 0;
    jclass cls = (*env)->FindClass(env, DATA);
    jmethodID gc = (*env)->GetStaticMethodID(env, cls, "gc", "()V");
    jintArray ints = (*env)->NewIntArray(env, 3);
    const jint values[3] = {1, 2, 3};
    (*env)->SetIntArrayRegion(env, ints, 0, 3, values);
    (*env)->SetObjectArrayElement(env, io, 0, ints);
    jboolean is_copy = 0;
    jint* p = (*env)->GetPrimitiveArrayCritical(env, ints, &is_copy);
    bits |= (p && is_copy == JNI_TRUE && p[0] == 1 && p[1] == 2 && p[2] == 3) << 0;
    (*env)->DeleteLocalRef(env, ints);
    (*env)->CallStaticVoidMethod(env, cls, gc);
    p[0] = 10;
    (*env)->ReleasePrimitiveArrayCritical(env, ints, p, JNI_COMMIT);
    jintArray again = (*env)->GetObjectArrayElement(env, io, 0);
    jint first = 0;
    (*env)->GetIntArrayRegion(env, again, 0, 1, &first);
    bits |= (first == 10) << 1;
    p[1] = 20;
    (*env)->ReleasePrimitiveArrayCritical(env, again, p, 0);
    (*env)->ReleasePrimitiveArrayCritical(env, again, p, 0);
    (*env)->ReleasePrimitiveArrayCritical(env, again, (void*)0x1000, 0);
    jint check[3] = {0};
    (*env)->GetIntArrayRegion(env, again, 0, 3, check);
    bits |= (check[0] == 10 && check[1] == 20 && check[2] == 3) << 2;

    jdoubleArray doubles = (*env)->NewDoubleArray(env, 3);
    (*env)->SetObjectArrayElement(env, io, 1, doubles);
    jdouble* d = (*env)->GetPrimitiveArrayCritical(env, doubles, 0);
    d[0] = 5.0;
    (*env)->ReleasePrimitiveArrayCritical(env, doubles, d, JNI_ABORT);

    jbyteArray bytes = (*env)->NewByteArray(env, 3);
    (*env)->SetObjectArrayElement(env, io, 2, bytes);
    jbyte* b = (*env)->GetPrimitiveArrayCritical(env, bytes, 0);
    b[2] = 7;
    (*env)->ReleasePrimitiveArrayCritical(env, bytes, b, 0);
    return bits;
}

/* True when a NullPointerException is pending; clears it. */
static int npe_pending(JNIEnv* env, jclass npe) {
    jthrowable t = (*env)->ExceptionOccurred(env);
    if (!t)
        return 0;
    (*env)->ExceptionClear(env);
    int is_npe = (*env)->IsInstanceOf(env, t, npe);
    (*env)->DeleteLocalRef(env, t);
    return is_npe;
}

/* Null handles and names: each case must answer 0 with a NullPointerException pending
   (bit n per case n that does). */
JNIEXPORT jint t_null_arguments(JNIEnv* env, jobject data) {
    jclass npe = (*env)->FindClass(env, "java/lang/NullPointerException");
    jclass cls = (*env)->FindClass(env, DATA);
    jfieldID si = (*env)->GetStaticFieldID(env, cls, "si", "I");
    jfieldID i = (*env)->GetFieldID(env, cls, "i", "I");
    jint buffer[2];
    jint bits = 0;
    int n = 0;
#define NULL_CASE(expr)                                                 \
    do {                                                                \
        uint32_t r = (uint32_t)(expr);                                  \
        bits |= (r == 0 && npe_pending(env, npe)) << n++;               \
    } while (0)
#define NULL_VOID_CASE(stmt)                                            \
    do {                                                                \
        stmt;                                                           \
        bits |= npe_pending(env, npe) << n++;                           \
    } while (0)
    NULL_CASE((*env)->GetArrayLength(env, 0));
    NULL_CASE((*env)->GetIntArrayElements(env, 0, 0));
    NULL_VOID_CASE((*env)->GetIntArrayRegion(env, 0, 0, 1, buffer));
    NULL_CASE((*env)->GetStringUTFChars(env, 0, 0));
    NULL_CASE((*env)->GetStringLength(env, 0));
    NULL_CASE((*env)->GetStringChars(env, 0, 0));
    NULL_CASE((*env)->FindClass(env, 0));
    NULL_CASE((*env)->GetMethodID(env, cls, 0, "()V"));
    NULL_CASE((*env)->GetMethodID(env, cls, "gc", 0));
    NULL_CASE((*env)->GetStaticMethodID(env, 0, "gc", "()V"));
    NULL_CASE((*env)->GetFieldID(env, cls, 0, "I"));
    NULL_CASE((*env)->GetStaticFieldID(env, cls, "si", 0));
    NULL_CASE((*env)->GetSuperclass(env, 0));
    NULL_CASE((*env)->GetPrimitiveArrayCritical(env, 0, 0));
    NULL_CASE((*env)->GetStaticIntField(env, 0, si));
    NULL_CASE((*env)->GetIntField(env, 0, i));
    NULL_CASE((*env)->NewObjectArray(env, 1, 0, 0));
    NULL_CASE((*env)->IsInstanceOf(env, data, 0));
    NULL_CASE((*env)->GetObjectClass(env, 0));
    NULL_CASE((*env)->AllocObject(env, 0));
    NULL_VOID_CASE((*env)->GetStringRegion(env, 0, 0, 1, (jchar*)buffer));
    NULL_VOID_CASE((*env)->SetObjectArrayElement(env, 0, 0, 0));
    NULL_CASE((*env)->IsAssignableFrom(env, 0, cls));
    NULL_CASE((*env)->GetObjectArrayElement(env, 0, 0));
    NULL_VOID_CASE((*env)->SetStaticIntField(env, 0, si, 5));
    NULL_CASE((*env)->GetStringUTFLength(env, (jstring)0x100000)); /* a bad handle stands for null */
    jintArray ints = (*env)->NewIntArray(env, 2);
    jint* copy = (*env)->GetIntArrayElements(env, ints, 0);
    NULL_VOID_CASE((*env)->ReleaseIntArrayElements(env, 0, copy, 0));
    NULL_CASE((*env)->NewObject(env, 0, (*env)->GetMethodID(env, cls, "<init>", "()V")));
    bits |= ((*env)->ThrowNew(env, 0, "no class") == JNI_ERR && npe_pending(env, npe)) << n++;
#undef NULL_CASE
#undef NULL_VOID_CASE
    return bits;
}

/* Invalid field ids and a null direct buffer: answered with 0 and no exception. Bits:
   1 GetIntField with id 0 gives r0 = r1 = 0, 2 GetLongField with an id beyond the table
   too, 4 SetIntField with id 0 changes nothing, 8 GetDirectBufferAddress of null is 0,
   16 nothing pending afterwards. */
typedef uint64_t (*raw_get_field)(JNIEnv*, jobject, jfieldID);
JNIEXPORT jint t_invalid_field_ids(JNIEnv* env, jobject data) {
    jint bits = 0;
    jclass cls = (*env)->GetObjectClass(env, data);
    jfieldID i = (*env)->GetFieldID(env, cls, "i", "I");
    bits |= (((raw_get_field)(*env)->GetIntField)(env, data, 0) == 0) << 0;
    bits |= (((raw_get_field)(*env)->GetLongField)(env, data, (jfieldID)0x7fffffff) == 0) << 1;
    jint before = (*env)->GetIntField(env, data, i);
    (*env)->SetIntField(env, data, 0, before + 1);
    bits |= ((*env)->GetIntField(env, data, i) == before) << 2;
    bits |= ((*env)->GetDirectBufferAddress(env, 0) == 0) << 3;
    bits |= !(*env)->ExceptionCheck(env) << 4;
    return bits;
}
