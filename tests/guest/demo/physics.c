/* The demo game's number crunching (Thumb): 64-bit and floating-point arguments. */
#include <jni.h>

/* A 64-bit linear congruential generator run for the given rounds. */
JNIEXPORT jlong Java_demo_Game_shuffle(JNIEnv* env, jclass cls, jlong seed, jint rounds) {
    (void)env, (void)cls;
    unsigned long long x = (unsigned long long)seed;
    for (jint i = 0; i < rounds; ++i)
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return (jlong)x;
}

static double root(double v) {
    if (v <= 0)
        return 0;
    double r = v > 1 ? v : 1;
    for (int i = 0; i < 60; ++i)
        r = 0.5 * (r + v / r);
    return r;
}

/* Length of the path through n points with coordinates (i * dx, i * i * dy). */
JNIEXPORT jdouble Java_demo_Game_pathLength(JNIEnv* env, jclass cls, jint n, jdouble dx, jfloat dy) {
    (void)env, (void)cls;
    double length = 0;
    for (jint i = 1; i < n; ++i) {
        const double x = dx, y = (double)dy * (2 * i - 1);
        length += root(x * x + y * y);
    }
    return length;
}
