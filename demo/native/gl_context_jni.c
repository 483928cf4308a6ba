/* The demo's host JNI helper (not part of the runtime): demo.GlContext's natives. */
#include <jni.h>
#include <stdlib.h>

#include "offscreen_gl.h"

JNIEXPORT jboolean JNICALL Java_demo_GlContext_makeCurrent(JNIEnv* env, jclass cls, jint width, jint height) {
    (void)env, (void)cls;
    return offscreen_gl_make_current(width, height) == 0 ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jintArray JNICALL Java_demo_GlContext_readArgb(JNIEnv* env, jclass cls, jint width, jint height) {
    (void)cls;
    if (width <= 0 || height <= 0)
        return NULL;
    const jsize n = width * height;
    unsigned* pixels = calloc((size_t)n, sizeof *pixels);
    if (!pixels)
        return NULL;
    offscreen_gl_read_argb(width, height, pixels);
    jintArray out = (*env)->NewIntArray(env, n);
    if (out)
        (*env)->SetIntArrayRegion(env, out, 0, n, (const jint*)pixels);
    free(pixels);
    return out;
}
