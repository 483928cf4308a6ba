/* The demo game's number crunching (Thumb): 64-bit and floating-point arguments. */
#include <jni.h>
#include <math.h>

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

/* Length of the polygon of n points on a circle of the given radius, by sin, cos, pow
 * and sqrt of the host libm. */
static double polygon_length(int n, double radius) {
    const double step = 2 * M_PI / n;
    double length = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = radius * (cos(step * (i + 1)) - cos(step * i));
        const double dy = radius * (sin(step * (i + 1)) - sin(step * i));
        length += sqrt(pow(dx, 2) + pow(dy, 2));
    }
    return length;
}

/* The steps shared among the laps (integer division): the polygon of one lap, in
 * millionths rounded down, plus the steps left over. */
JNIEXPORT jdouble Java_demo_Game_orbit(JNIEnv* env, jclass cls, jint steps, jint laps, jdouble radius) {
    (void)env, (void)cls;
    const int per_lap = steps / laps, left = steps % laps;
    return floor(polygon_length(per_lap, radius) * 1e6) / 1e6 + left;
}
