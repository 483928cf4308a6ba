/* The demo game's native code (ARM): scores, text and calls back into Java. */
#include <jni.h>

#include "../dynreg/guest_text.h"

JNIEXPORT jint Java_demo_Game_score(JNIEnv* env, jclass cls, jint level, jint lives, jboolean bonus) {
    (void)env, (void)cls;
    return level * 1000 + lives * 250 + (bonus ? 500 : 0);
}

/* Joins two Java strings with String.concat. */
static jstring concat(JNIEnv* env, jstring a, jstring b) {
    jclass string_class = (*env)->FindClass(env, "java/lang/String");
    jmethodID concat_id = (*env)->GetMethodID(env, string_class, "concat", "(Ljava/lang/String;)Ljava/lang/String;");
    return (jstring)(*env)->CallObjectMethod(env, a, concat_id, b);
}

/* A new String from a String and an int: "player <name> scored <score>". */
JNIEXPORT jstring Java_demo_Game_describe(JNIEnv* env, jclass cls, jstring player, jint score) {
    (void)cls;
    char text[32];
    put_dec(put_text(text, " scored "), score);
    jstring named = concat(env, (*env)->NewStringUTF(env, "player "), player);
    return concat(env, named, (*env)->NewStringUTF(env, text));
}

/* Calls the Java method int square(int) for 1..n and adds the results. */
JNIEXPORT jint Java_demo_Game_sumOfSquares(JNIEnv* env, jclass cls, jint n) {
    jmethodID square = (*env)->GetStaticMethodID(env, cls, "square", "(I)I");
    jint sum = 0;
    for (jint i = 1; i <= n; ++i)
        sum += (*env)->CallStaticIntMethod(env, cls, square, i);
    return sum;
}

/* Asks the Java object for its name and greets it. */
JNIEXPORT jstring Java_demo_Game_greet(JNIEnv* env, jobject self) {
    jclass cls = (*env)->FindClass(env, "demo/Game");
    jmethodID name_id = (*env)->GetMethodID(env, cls, "name", "()Ljava/lang/String;");
    jstring name = (jstring)(*env)->CallObjectMethod(env, self, name_id);
    jstring hello = concat(env, (*env)->NewStringUTF(env, "hello from 32-bit ARM, "), name);
    return concat(env, hello, (*env)->NewStringUTF(env, "!"));
}

/* Bound by RegisterNatives in JNI_OnLoad rather than by its name. */
static jint mix(JNIEnv* env, jclass cls, jint a, jint b) {
    (void)env, (void)cls;
    return (a << 8) ^ b;
}

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    JNIEnv* env = 0;
    (*vm)->GetEnv(vm, (void**)&env, JNI_VERSION_1_6);
    jclass cls = (*env)->FindClass(env, "demo/Game");
    static const JNINativeMethod methods[] = {{(char*)"mix", (char*)"(II)I", (void*)mix}};
    (*env)->RegisterNatives(env, cls, methods, 1);
    (*env)->DeleteLocalRef(env, cls);
    return JNI_VERSION_1_6;
}
