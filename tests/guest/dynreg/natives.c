/* Guest natives of ravixtest.Natives for the dynreg JVM cases and host tests (ARM). */
#include <jni.h>
#include <stdint.h>

#include "guest_text.h"

/* Native methods that show how arguments, results, references, exceptions and threads cross
   between Java and guest code. Some are exported under their Java names, and others are bound
   through the tables that JNI_OnLoad passes to RegisterNatives. JNI_OnLoad has to run first: it
   saves the VM pointer that the guest thread attaches with and stores the registration results
   that a later call reads back. */
typedef long pthread_t;
int pthread_create(pthread_t* thread, const void* attr, void* (*start)(void*), void* arg);
int pthread_join(pthread_t thread, void** result);
pthread_t pthread_self(void);

static JavaVM* saved_vm;

/* Results of the RegisterNatives calls made by JNI_OnLoad, read back by onLoadResult. */
static jint onload_results[8];

JNIEXPORT jint Java_ravixtest_Natives_noArgs(JNIEnv* env, jobject self) {
    /* Each check has its own bit, so 7 means all passed and 5 means that only self was null. */
    return (env != 0) + 2 * (self != 0) + 4 * ((*env)->GetVersion(env) == JNI_VERSION_1_6);
}

JNIEXPORT jlong Java_ravixtest_Natives_staticLongInt(JNIEnv* env, jclass cls, jlong a, jint b) {
    (void)env, (void)cls;
    /* Unequal weights expose mixed-up arguments: a = 2, b = 1 gives 7, but swapped they give 5. */
    return a * 3 + b;
}

/* Under the ARM calling convention a 64-bit argument starts at an even register, so b skips r3 and
   goes on the stack, unlike the long in staticLongInt. */
JNIEXPORT jlong Java_ravixtest_Natives_intLong(JNIEnv* env, jobject self, jint a, jlong b) {
    (void)env, (void)self;
    return b * 5 + a;
}

JNIEXPORT jdouble Java_ravixtest_Natives_sevenIntsNineFloats(JNIEnv* env, jclass cls, jint i0, jint i1, jint i2,
                                                            jint i3, jint i4, jint i5, jint i6, jfloat f0, jfloat f1,
                                                            jfloat f2, jfloat f3, jfloat f4, jfloat f5, jfloat f6,
                                                            jfloat f7, jfloat f8) {
    (void)env, (void)cls;
    const jint is[7] = {i0, i1, i2, i3, i4, i5, i6};
    const jfloat fs[9] = {f0, f1, f2, f3, f4, f5, f6, f7, f8};
    /* The weights are 1 to 7 for the ints and 101 to 109 for the floats, so exchanging two unequal
       arguments of one kind changes the sum. With every argument 1 the result is 28 + 945 = 973. */
    jdouble sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (double)is[i] * (i + 1);
    for (int i = 0; i < 9; ++i)
        sum += (double)fs[i] * (i + 101);
    return sum;
}

/* Taking full 32-bit words keeps the upper bits visible as they arrive; a narrower parameter type
   could hide them. */
JNIEXPORT jstring Java_ravixtest_Natives_narrow(JNIEnv* env, jclass cls, uint32_t z, uint32_t b, uint32_t c, uint32_t s) {
    (void)cls;
    /* The longest text is four labels and 32 hex digits, 43 characters and the final zero, so 64
       bytes suffice. */
    char text[64];
    char* p = put_text(text, "z=");
    p = put_hex(p, z);
    p = put_text(p, " b=");
    p = put_hex(p, b);
    p = put_text(p, " c=");
    p = put_hex(p, c);
    p = put_text(p, " s=");
    put_hex(p, s);
    return (*env)->NewStringUTF(env, text);
}

/* "hello, " + name, made with String.concat: a new object returned from the call. */
JNIEXPORT jstring Java_ravixtest_Natives_greet(JNIEnv* env, jclass cls, jstring name) {
    (void)cls;
    jclass string_class = (*env)->FindClass(env, "java/lang/String");
    jmethodID concat = (*env)->GetMethodID(env, string_class, "concat", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring hello = (*env)->NewStringUTF(env, "hello, ");
    return (jstring)(*env)->CallObjectMethod(env, hello, concat, name);
}

JNIEXPORT jobject Java_ravixtest_Natives_same(JNIEnv* env, jclass cls, jobject o) {
    (void)env, (void)cls;
    return o;
}

JNIEXPORT jboolean Java_ravixtest_Natives_isNull(JNIEnv* env, jclass cls, jobject o) {
    (void)env, (void)cls;
    return o == 0;
}

JNIEXPORT jobject Java_ravixtest_Natives_nothing(JNIEnv* env, jclass cls) {
    (void)env, (void)cls;
    return 0;
}

JNIEXPORT jobject Java_ravixtest_Natives_badHandle(JNIEnv* env, jclass cls) {
    (void)env, (void)cls;
    /* This value was never obtained from the JNI environment, so it is no valid reference. */
    return (jobject)0x1234;
}

/* Throws new IllegalStateException(message) and returns. */
JNIEXPORT void Java_ravixtest_Natives_fail(JNIEnv* env, jclass cls, jstring message) {
    (void)cls;
    jclass ise = (*env)->FindClass(env, "java/lang/IllegalStateException");
    jmethodID init = (*env)->GetMethodID(env, ise, "<init>", "(Ljava/lang/String;)V");
    /* A JNI exception only becomes pending on Throw; guest code runs on until it returns to Java. */
    jthrowable e = (jthrowable)(*env)->NewObject(env, ise, init, message);
    (*env)->Throw(env, e);
}

/* ThrowNew with a message of its own, then a result that the VM ignores. */
JNIEXPORT jint Java_ravixtest_Natives_failNew(JNIEnv* env, jclass cls) {
    (void)cls;
    jclass uoe = (*env)->FindClass(env, "java/lang/UnsupportedOperationException");
    (*env)->ThrowNew(env, uoe, "thrown by the guest");
    return 5;
}

JNIEXPORT jint Java_ravixtest_Natives_callback(JNIEnv* env, jclass cls, jint x) {
    jmethodID twice = (*env)->GetStaticMethodID(env, cls, "twice", "(I)I");
    /* The added 1 shows that the Java result passed back through guest code. */
    return (*env)->CallStaticIntMethod(env, cls, twice, x) + 1;
}

JNIEXPORT jint Java_ravixtest_Natives_threadId(JNIEnv* env, jclass cls) {
    (void)env, (void)cls;
    return (jint)pthread_self();
}

/* A guest thread calls Java, which calls threadId: the id it sees must be the thread's own. */
static void* guest_thread_main(void* arg) {
    /* Points to the ids array on the stack of guestThreadIds, which stays alive because that
       function joins this thread before returning. */
    jint* out = arg;
    JNIEnv* env = 0;
    (*saved_vm)->AttachCurrentThread(saved_vm, (void**)&env, 0);
    /* The class is looked up again because JNI local references, like the JNIEnv, belong to one
       thread. */
    jclass cls = (*env)->FindClass(env, "ravixtest/Natives");
    jmethodID from = (*env)->GetStaticMethodID(env, cls, "fromGuestThread", "()I");
    const jint seen = (*env)->CallStaticIntMethod(env, cls, from);
    out[0] = (jint)pthread_self();
    out[1] = seen;
    return 0;
}

JNIEXPORT jstring Java_ravixtest_Natives_guestThreadIds(JNIEnv* env, jclass cls) {
    (void)cls;
    jint ids[2] = {-1, -1};
    pthread_t t;
    char text[64];
    char* p = text;
    /* If creation fails, the join is skipped and t is not read. After a successful join both ids
       have been written. */
    if (pthread_create(&t, 0, guest_thread_main, ids) != 0 || pthread_join(t, 0) != 0) {
        put_text(p, "pthread failed");
    } else {
        p = put_dec(p, ids[0]);
        p = put_text(p, " ");
        put_dec(p, ids[1]);
    }
    return (*env)->NewStringUTF(env, text);
}

JNIEXPORT jint Java_ravixtest_Natives_over(JNIEnv* env, jclass cls, jint x) {
    (void)env, (void)cls;
    return x + 1000;
}

JNIEXPORT jint Java_ravixtest_Natives_onLoadResult(JNIEnv* env, jclass cls, jint i) {
    (void)env, (void)cls;
    /* Indexes outside 0 to 7 give -99. JNI_OnLoad fills slots 0 to 6, so slot 7 keeps its static
       zero. */
    return i >= 0 && i < 8 ? onload_results[i] : -99;
}

JNIEXPORT jlong Java_ravixtest_Natives_mixed(JNIEnv* env, jclass cls, jlong a, jdouble d, jobject o) {
    (void)env, (void)cls;
    /* The cast drops the fraction: a = 10, d = 2.9 and a non-null object give 13. */
    return a + (jint)d + (o != 0);
}

JNIEXPORT jint Java_ravixtest_Natives_inc(JNIEnv* env, jclass cls, jint x) {
    (void)env, (void)cls;
    return x + 1;
}

/* Exports that the registration must skip or report. */
JNIEXPORT jint Java_ravixtest_Missing_run(JNIEnv* env, jclass cls) { (void)env, (void)cls; return 0; }
/* In JNI naming, the part after the double underscore is the argument signature, here one int. */
JNIEXPORT jint Java_ravixtest_Natives_run__I(JNIEnv* env, jclass cls, jint x) { (void)env, (void)cls; return x; }
JNIEXPORT jint Java_Natives(void) { return 0; }

/* Echoes of raw words, bound by the guest's RegisterNatives under several return types. */
static uint32_t echo_word(JNIEnv* env, jclass cls, uint32_t raw) {
    (void)env, (void)cls;
    return raw;
}
/* No conversion happens here, so under the D signature the same 64 bits are read as a double:
   0x3ff0000000000000 is 1.0. */
static uint64_t echo_wide(JNIEnv* env, jclass cls, uint64_t raw) {
    (void)env, (void)cls;
    return raw;
}
static void nothing_at_all(JNIEnv* env, jclass cls, jint x) { (void)env, (void)cls, (void)x; }
static jint triple(JNIEnv* env, jclass cls, jint x) {
    (void)env, (void)cls;
    return 3 * x;
}

/* The casts are needed because JNINativeMethod has non-const char pointers and a void pointer for
   the function. */
#define M(name, sig, fn) {(char*)(name), (char*)(sig), (void*)(fn)}

/* One function serves several signatures, so any difference between the results comes from how the
   declared return type treats the same raw word. */
static const JNINativeMethod echoes[] = {
    M("retZ", "(I)Z", echo_word), M("retB", "(I)B", echo_word), M("retC", "(I)C", echo_word),
    M("retS", "(I)S", echo_word), M("retI", "(I)I", echo_word), M("retF", "(I)F", echo_word),
    M("retJ", "(J)J", echo_wide), M("retD", "(J)D", echo_wide), M("retV", "(I)V", nothing_at_all),
};
/* The second is refused by the host (no such method); the first and third stay bound. */
static const JNINativeMethod three[] = {
    M("first", "(I)I", triple), M("noSuchMethod", "(I)I", triple), M("third", "(I)I", triple),
};
/* Malformed signatures, refused before they reach the host. */
static const JNINativeMethod malformed[] = {
    M("first", "(I", triple), M("first", "(Ljava/lang/String", triple), M("first", "", triple),
    M("first", "([", triple),
};

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    /* Must be saved before guest_thread_main runs, which has no other way to reach the VM. */
    saved_vm = vm;
    JNIEnv* env = 0;
    (*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6);
    jclass cls = (*env)->FindClass(env, "ravixtest/Natives");
    onload_results[0] = (*env)->RegisterNatives(env, cls, echoes, sizeof echoes / sizeof echoes[0]);
    /* A valid table with a count of zero. */
    onload_results[1] = (*env)->RegisterNatives(env, cls, echoes, 0);
    onload_results[2] = (*env)->RegisterNatives(env, cls, three, 3);
    onload_results[3] = (*env)->RegisterNatives(env, cls, malformed, sizeof malformed / sizeof malformed[0]);
    /* The cast makes the count the most negative jint. */
    onload_results[4] = (*env)->RegisterNatives(env, cls, echoes, (jint)0x80000000);
    /* A null table with a count of two. */
    onload_results[5] = (*env)->RegisterNatives(env, cls, 0, 2);
    /* A valid table with a null class. */
    onload_results[6] = (*env)->RegisterNatives(env, 0, three, 1);
    (*env)->DeleteLocalRef(env, cls);
    /* The VM takes this as the JNI version the library needs; an unsupported value makes loading
       fail. */
    return JNI_VERSION_1_6;
}
