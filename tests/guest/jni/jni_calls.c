/* JNI_OnLoad and the method-call cases: every result type, every family, every form. */
#include "jni_guest.h"

JavaVM* guest_vm;
JNIEnv* guest_env;

/* The first handles of a fresh process are 0x100004 and 0x100008; freed ones are reused
   last freed first. */
static int check_first_handles(JNIEnv* env) {
    jclass a = (*env)->FindClass(env, "java/lang/Object");
    jclass b = (*env)->FindClass(env, "java/lang/String");
    if ((unsigned)a != 0x100004 || (unsigned)b != 0x100008)
        return 0;
    (*env)->DeleteLocalRef(env, a);
    (*env)->DeleteLocalRef(env, b);
    jclass c = (*env)->FindClass(env, "java/lang/Object");
    jclass d = (*env)->FindClass(env, "java/lang/String");
    int ok = (unsigned)c == 0x100008 && (unsigned)d == 0x100004;
    (*env)->DeleteLocalRef(env, c);
    (*env)->DeleteLocalRef(env, d);
    return ok;
}

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    JNIEnv* env = 0;
    if (!vm || reserved)
        return 0xe1;
    if ((*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6) != JNI_OK || !env)
        return 0xe2;
    if (!check_first_handles(env))
        return 0xe3;
    guest_vm = vm;
    guest_env = env;
    return JNI_VERSION_1_6;
}

#define CALL_ARGS A_, B_, C_, D_, F_, Z_, Y_, CH_, S_, str, G_, H_, K_, M_

static void fill_args(jvalue* v, jstring str) {
    v[0].i = A_;
    v[1].j = B_;
    v[2].i = C_;
    v[3].d = D_;
    v[4].f = F_;
    v[5].z = Z_;
    v[6].b = Y_;
    v[7].c = CH_;
    v[8].s = S_;
    v[9].l = str;
    v[10].j = G_;
    v[11].i = H_;
    v[12].f = K_;
    v[13].d = M_;
}

/* va_list forms, each through a variadic function of its own as real callers do. */
#define DEFINE_V_FORMS(Type, jtype)                                                        \
    static jtype v_call_##Type(JNIEnv* e, jobject o, jmethodID m, ...) {                  \
        va_list ap;                                                                       \
        va_start(ap, m);                                                                  \
        jtype r = (*e)->Call##Type##MethodV(e, o, m, ap);                                 \
        va_end(ap);                                                                       \
        return r;                                                                         \
    }                                                                                     \
    static jtype v_nonvirtual_##Type(JNIEnv* e, jobject o, jclass c, jmethodID m, ...) {  \
        va_list ap;                                                                       \
        va_start(ap, m);                                                                  \
        jtype r = (*e)->CallNonvirtual##Type##MethodV(e, o, c, m, ap);                    \
        va_end(ap);                                                                       \
        return r;                                                                         \
    }                                                                                     \
    static jtype v_static_##Type(JNIEnv* e, jclass c, jmethodID m, ...) {                 \
        va_list ap;                                                                       \
        va_start(ap, m);                                                                  \
        jtype r = (*e)->CallStatic##Type##MethodV(e, c, m, ap);                           \
        va_end(ap);                                                                       \
        return r;                                                                         \
    }

/* One call of family (0 Call, 1 CallNonvirtual, 2 CallStatic) in form (0 plain, 1 V,
   2 A) with the case arguments. */
#define DEFINE_RUN(Type, jtype)                                                                   \
    DEFINE_V_FORMS(Type, jtype)                                                                   \
    static jtype run_##Type(JNIEnv* e, int family, int form, jobject o, jclass c, jmethodID m,   \
                            jstring str) {                                                        \
        jvalue v[14];                                                                             \
        fill_args(v, str);                                                                        \
        switch (family * 3 + form) {                                                              \
        case 0: return (*e)->Call##Type##Method(e, o, m, CALL_ARGS);                              \
        case 1: return v_call_##Type(e, o, m, CALL_ARGS);                                         \
        case 2: return (*e)->Call##Type##MethodA(e, o, m, v);                                     \
        case 3: return (*e)->CallNonvirtual##Type##Method(e, o, c, m, CALL_ARGS);                 \
        case 4: return v_nonvirtual_##Type(e, o, c, m, CALL_ARGS);                                \
        case 5: return (*e)->CallNonvirtual##Type##MethodA(e, o, c, m, v);                        \
        case 6: return (*e)->CallStatic##Type##Method(e, c, m, CALL_ARGS);                        \
        case 7: return v_static_##Type(e, c, m, CALL_ARGS);                                       \
        default: return (*e)->CallStatic##Type##MethodA(e, c, m, v);                              \
        }                                                                                         \
    }

DEFINE_RUN(Object, jobject)
DEFINE_RUN(Boolean, jboolean)
DEFINE_RUN(Byte, jbyte)
DEFINE_RUN(Char, jchar)
DEFINE_RUN(Short, jshort)
DEFINE_RUN(Int, jint)
DEFINE_RUN(Long, jlong)
DEFINE_RUN(Float, jfloat)
DEFINE_RUN(Double, jdouble)

static void v_call_Void(JNIEnv* e, jobject o, jmethodID m, ...) {
    va_list ap;
    va_start(ap, m);
    (*e)->CallVoidMethodV(e, o, m, ap);
    va_end(ap);
}
static void v_nonvirtual_Void(JNIEnv* e, jobject o, jclass c, jmethodID m, ...) {
    va_list ap;
    va_start(ap, m);
    (*e)->CallNonvirtualVoidMethodV(e, o, c, m, ap);
    va_end(ap);
}
static void v_static_Void(JNIEnv* e, jclass c, jmethodID m, ...) {
    va_list ap;
    va_start(ap, m);
    (*e)->CallStaticVoidMethodV(e, c, m, ap);
    va_end(ap);
}
static void run_Void(JNIEnv* e, int family, int form, jobject o, jclass c, jmethodID m, jstring str) {
    jvalue v[14];
    fill_args(v, str);
    switch (family * 3 + form) {
    case 0: (*e)->CallVoidMethod(e, o, m, CALL_ARGS); break;
    case 1: v_call_Void(e, o, m, CALL_ARGS); break;
    case 2: (*e)->CallVoidMethodA(e, o, m, v); break;
    case 3: (*e)->CallNonvirtualVoidMethod(e, o, c, m, CALL_ARGS); break;
    case 4: v_nonvirtual_Void(e, o, c, m, CALL_ARGS); break;
    case 5: (*e)->CallNonvirtualVoidMethodA(e, o, c, m, v); break;
    case 6: (*e)->CallStaticVoidMethod(e, c, m, CALL_ARGS); break;
    case 7: v_static_Void(e, c, m, CALL_ARGS); break;
    default: (*e)->CallStaticVoidMethodA(e, c, m, v); break;
    }
}

#define SIG(r) "(IJIDFZBCSLjava/lang/String;JIFD)" r

static const char* const case_sigs[10] = {
    SIG("V"), SIG("Z"), SIG("B"), SIG("C"), SIG("S"), SIG("I"), SIG("J"), SIG("F"), SIG("D"), SIG("Ljava/lang/String;"),
};
static const char case_letters[10] = {'V', 'Z', 'B', 'C', 'S', 'I', 'J', 'F', 'D', 'L'};

static unsigned float_bits(float f) {
    union { float f; unsigned u; } x;
    x.f = f;
    return x.u;
}
static jlong double_bits(double d) {
    union { double d; jlong j; } x;
    x.d = d;
    return x.j;
}

/* Calls the case method of result type index `type` (V Z B C S I J F D L) on target with
   family and form; returns the guest's result register(s) as they came: a 32-bit result
   zero-extended, a 64-bit one whole, an object's Target.digest. */
JNIEXPORT jlong t_call_case(JNIEnv* env, jobject target, jint family, jint type, jint form) {
    jclass cls = (*env)->FindClass(env, TARGET);
    char name[3] = {family == 2 ? 's' : 'i', case_letters[type], 0};
    jmethodID m = family == 2 ? (*env)->GetStaticMethodID(env, cls, name, case_sigs[type])
                              : (*env)->GetMethodID(env, cls, name, case_sigs[type]);
    jstring str = (*env)->NewStringUTF(env, STR_);
    switch (case_letters[type]) {
    case 'V': run_Void(env, family, form, target, cls, m, str); return 0;
    case 'Z': return (unsigned)run_Boolean(env, family, form, target, cls, m, str);
    case 'B': return (unsigned)run_Byte(env, family, form, target, cls, m, str);
    case 'C': return (unsigned)run_Char(env, family, form, target, cls, m, str);
    case 'S': return (unsigned)run_Short(env, family, form, target, cls, m, str);
    case 'I': return (unsigned)run_Int(env, family, form, target, cls, m, str);
    case 'J': return run_Long(env, family, form, target, cls, m, str);
    case 'F': return float_bits(run_Float(env, family, form, target, cls, m, str));
    case 'D': return double_bits(run_Double(env, family, form, target, cls, m, str));
    default: {
        jobject r = run_Object(env, family, form, target, cls, m, str);
        jmethodID digest = (*env)->GetStaticMethodID(env, cls, "digest", "(Ljava/lang/Object;)J");
        return (*env)->CallStaticLongMethod(env, cls, digest, r);
    }
    }
}

/* Target(int, long, float, double, String) in form 0, 1 or 2; returns its value(). */
static jobject v_new_object(JNIEnv* e, jclass c, jmethodID m, ...) {
    va_list ap;
    va_start(ap, m);
    jobject r = (*e)->NewObjectV(e, c, m, ap);
    va_end(ap);
    return r;
}
JNIEXPORT jlong t_new_object(JNIEnv* env, jobject unused, jint form) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    jmethodID ctor = (*env)->GetMethodID(env, cls, "<init>", "(IJFDLjava/lang/String;)V");
    jstring str = (*env)->NewStringUTF(env, STR_);
    jobject obj;
    if (form == 0) {
        obj = (*env)->NewObject(env, cls, ctor, H_, G_, K_, M_, str);
    } else if (form == 1) {
        obj = v_new_object(env, cls, ctor, H_, G_, K_, M_, str);
    } else {
        jvalue v[5];
        v[0].i = H_;
        v[1].j = G_;
        v[2].f = K_;
        v[3].d = M_;
        v[4].l = str;
        obj = (*env)->NewObjectA(env, cls, ctor, v);
    }
    if (!obj)
        return -1;
    jmethodID value = (*env)->GetMethodID(env, cls, "value", "()J");
    return (*env)->CallLongMethod(env, obj, value);
}

/* A method and a constructor that throw: the guest gets 0 and no pending exception.
   Bit 0: the call gave 0, bit 1: nothing pending after it, bit 2 and 3 the same for
   the constructor. */
JNIEXPORT jint t_throwing(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    jmethodID boom = (*env)->GetStaticMethodID(env, cls, "boom", "(I)I");
    jint r = (*env)->CallStaticIntMethod(env, cls, boom, 5);
    jint bits = (r == 0) | (!(*env)->ExceptionCheck(env) << 1);
    jmethodID ctor = (*env)->GetMethodID(env, cls, "<init>", "(Z)V");
    jobject obj = (*env)->NewObject(env, cls, ctor, JNI_TRUE);
    bits |= (obj == 0) << 2;
    bits |= !(*env)->ExceptionCheck(env) << 3;
    return bits;
}

/* Invalid method ids: 0 and one beyond any table, each answered 0 in r0 and r1, with a
   bad object handle that must not even be looked up. */
JNIEXPORT jint t_invalid_ids(JNIEnv* env, jobject unused) {
    (void)unused;
    jobject bad = (jobject)0x1234;
    jint bits = 0;
    bits |= ((*env)->CallIntMethod(env, bad, (jmethodID)0) == 0) << 0;
    bits |= ((*env)->CallLongMethod(env, bad, (jmethodID)0x7fffffff) == 0) << 1;
    bits |= ((*env)->CallStaticDoubleMethodA(env, bad, (jmethodID)0, 0) == 0.0) << 2;
    bits |= ((*env)->NewObject(env, bad, (jmethodID)0) == 0) << 3;
    return bits;
}

/* A Java method with a denormal result, called from guest code that itself runs with
   flush-to-zero: returns the Java result's bits (double). */
JNIEXPORT jlong t_denormal_double(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    jmethodID tiny = (*env)->GetStaticMethodID(env, cls, "tiny", "(DD)D");
    return double_bits((*env)->CallStaticDoubleMethod(env, cls, tiny, 1e-300, 1e-10));
}
JNIEXPORT jint t_denormal_float(JNIEnv* env, jobject unused) {
    (void)unused;
    jclass cls = (*env)->FindClass(env, TARGET);
    jmethodID tiny = (*env)->GetStaticMethodID(env, cls, "tinyf", "(FF)F");
    return float_bits((*env)->CallStaticFloatMethod(env, cls, tiny, 1e-30f, 1e-10f));
}
/* The same product computed by the guest: flushed to zero under its FPSCR. */
JNIEXPORT jlong t_guest_product(JNIEnv* env, jobject unused) {
    (void)env, (void)unused;
    volatile double a = 1e-300, b = 1e-10;
    return double_bits(a * b);
}
/* The same product right after a call of a runtime handler (an SVC): the guest's mode
   must be back in force when the guest goes on. */
JNIEXPORT jlong t_guest_product_after_call(JNIEnv* env, jobject unused) {
    (void)unused;
    volatile double a = 1e-300, b = 1e-10;
    (*env)->GetVersion(env);
    return double_bits(a * b);
}
JNIEXPORT jint t_guest_fpscr(JNIEnv* env, jobject unused) {
    (void)env, (void)unused;
    unsigned v;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(v));
    return (jint)v;
}
