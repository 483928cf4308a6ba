/* Guest natives of ravixtest.Natives in Thumb code (export addresses with bit 0 set). */
#include <jni.h>

JNIEXPORT jfloat Java_ravixtest_Natives_tenFloats(JNIEnv* env, jclass cls, jfloat a0, jfloat a1, jfloat a2, jfloat a3,
                                                  jfloat a4, jfloat a5, jfloat a6, jfloat a7, jfloat a8, jfloat a9) {
    (void)env, (void)cls;
    const jfloat a[10] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9};
    jfloat sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += a[i] * (jfloat)(i + 1);
    return sum;
}

#define P10(p) jint p##0, jint p##1, jint p##2, jint p##3, jint p##4, jint p##5, jint p##6, jint p##7, jint p##8, jint p##9
#define V10(p) p##0, p##1, p##2, p##3, p##4, p##5, p##6, p##7, p##8, p##9

static jint weigh(const jint* v, int n) {
    jint sum = 0;
    for (int i = 0; i < n; ++i)
        sum += v[i] * (i + 1);
    return sum;
}

JNIEXPORT jint Java_ravixtest_Natives_fiftyNine(JNIEnv* env, jclass cls, P10(a), P10(b), P10(c), P10(d), P10(e),
                                                jint f0, jint f1, jint f2, jint f3, jint f4, jint f5, jint f6,
                                                jint f7, jint f8) {
    (void)env, (void)cls;
    const jint v[59] = {V10(a), V10(b), V10(c), V10(d), V10(e), f0, f1, f2, f3, f4, f5, f6, f7, f8};
    return weigh(v, 59);
}

JNIEXPORT jint Java_ravixtest_Natives_sixty(JNIEnv* env, jclass cls, P10(a), P10(b), P10(c), P10(d), P10(e), P10(f)) {
    (void)env, (void)cls;
    const jint v[60] = {V10(a), V10(b), V10(c), V10(d), V10(e), V10(f)};
    return weigh(v, 60);
}
