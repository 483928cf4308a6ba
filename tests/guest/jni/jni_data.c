/* Fields, primitive arrays and strings, checked at the level of the registers the
   handlers write: the getters are called through function types that return r0:r1 whole,
   the setters through types that pass raw words. */
#include <stdint.h>
#include <string.h>

#include "jni_guest.h"

#define DATA "ravixtest/Data"

/* Field types in the order Object, Boolean, Byte, Char, Short, Int, Long, Float, Double. */
static const char* const field_sigs[] = {"Ljava/lang/String;", "Z", "B", "C", "S", "I", "J", "F", "D"};
static const char* const field_names[] = {"l", "z", "b", "c", "s", "i", "j", "f", "d"};
static const char* const static_names[] = {"sl", "sz", "sb", "sc", "ss", "si", "sj", "sf", "sd"};

typedef uint64_t (*raw_get)(JNIEnv*, jobject, jfieldID);
typedef void (*set_word)(JNIEnv*, jobject, jfieldID, uint32_t);
typedef void (*set_pair)(JNIEnv*, jobject, jfieldID, uint64_t);

static void* getter(JNIEnv* env, int f, int is_static) {
    const struct JNINativeInterface_* t = *env;
    void* const instance[] = {t->GetObjectField, t->GetBooleanField, t->GetByteField, t->GetCharField, t->GetShortField,
                              t->GetIntField, t->GetLongField, t->GetFloatField, t->GetDoubleField};
    void* const statics[] = {t->GetStaticObjectField, t->GetStaticBooleanField, t->GetStaticByteField,
                             t->GetStaticCharField, t->GetStaticShortField, t->GetStaticIntField,
                             t->GetStaticLongField, t->GetStaticFloatField, t->GetStaticDoubleField};
    return is_static ? statics[f] : instance[f];
}

static void* setter(JNIEnv* env, int f, int is_static) {
    const struct JNINativeInterface_* t = *env;
    void* const instance[] = {t->SetObjectField, t->SetBooleanField, t->SetByteField, t->SetCharField, t->SetShortField,
                              t->SetIntField, t->SetLongField, t->SetFloatField, t->SetDoubleField};
    void* const statics[] = {t->SetStaticObjectField, t->SetStaticBooleanField, t->SetStaticByteField,
                             t->SetStaticCharField, t->SetStaticShortField, t->SetStaticIntField,
                             t->SetStaticLongField, t->SetStaticFloatField, t->SetStaticDoubleField};
    return is_static ? statics[f] : instance[f];
}

static jfieldID field_id(JNIEnv* env, jclass cls, int f, int is_static) {
    return is_static ? (*env)->GetStaticFieldID(env, cls, static_names[f], field_sigs[f])
                     : (*env)->GetFieldID(env, cls, field_names[f], field_sigs[f]);
}

/* r0:r1 of Get(Static)<T>Field for type f of data (or its class). An object field gives
   1 << 32 | its string's UTF length, or 0 for null (r1 of GetObjectField is not defined). */
JNIEXPORT jlong t_field_get(JNIEnv* env, jobject data, jint f, jint is_static) {
    jclass cls = (*env)->GetObjectClass(env, data);
    jfieldID id = field_id(env, cls, f, is_static);
    if (!id)
        return -1;
    uint64_t raw = ((raw_get)getter(env, f, is_static))(env, is_static ? cls : data, id);
    if (f != 0)
        return (jlong)raw;
    jobject s = (jobject)(uint32_t)raw;
    return s ? (jlong)1 << 32 | (uint32_t)(*env)->GetStringUTFLength(env, s) : 0;
}

/* Set(Static)<T>Field with the raw words lo (r3) or hi:lo (the two words at SP); an
   object field gets a new string when lo is not 0, else null. */
JNIEXPORT jint t_field_set(JNIEnv* env, jobject data, jint f, jint is_static, jint lo, jint hi) {
    jclass cls = (*env)->GetObjectClass(env, data);
    jfieldID id = field_id(env, cls, f, is_static);
    if (!id)
        return -1;
    jobject target = is_static ? cls : data;
    if (f == 0)
        ((set_word)setter(env, f, is_static))(env, target, id, lo ? (uint32_t)(*env)->NewStringUTF(env, "set by guest") : 0);
    else if (f == 6 || f == 8)
        ((set_pair)setter(env, f, is_static))(env, target, id, (uint64_t)(uint32_t)hi << 32 | (uint32_t)lo);
    else
        ((set_word)setter(env, f, is_static))(env, target, id, (uint32_t)lo);
    return 0;
}

/* Primitive types in the order Boolean, Byte, Char, Short, Int, Long, Float, Double. */
typedef void* (*get_elements)(JNIEnv*, jarray, jboolean*);
typedef void (*release_elements)(JNIEnv*, jarray, void*, jint);
typedef void (*region)(JNIEnv*, jarray, jsize, jsize, void*);
typedef jarray (*new_array)(JNIEnv*, jsize);

enum { NEW, GET_ELEMENTS, RELEASE_ELEMENTS, GET_REGION, SET_REGION };

/* Function `which` (NEW ... SET_REGION) of primitive type p. */
static void* array_fn(JNIEnv* env, int which, int p) {
    const struct JNINativeInterface_* t = *env;
    void* const all[5][8] = {
        {t->NewBooleanArray, t->NewByteArray, t->NewCharArray, t->NewShortArray, t->NewIntArray, t->NewLongArray,
         t->NewFloatArray, t->NewDoubleArray},
        {t->GetBooleanArrayElements, t->GetByteArrayElements, t->GetCharArrayElements, t->GetShortArrayElements,
         t->GetIntArrayElements, t->GetLongArrayElements, t->GetFloatArrayElements, t->GetDoubleArrayElements},
        {t->ReleaseBooleanArrayElements, t->ReleaseByteArrayElements, t->ReleaseCharArrayElements,
         t->ReleaseShortArrayElements, t->ReleaseIntArrayElements, t->ReleaseLongArrayElements,
         t->ReleaseFloatArrayElements, t->ReleaseDoubleArrayElements},
        {t->GetBooleanArrayRegion, t->GetByteArrayRegion, t->GetCharArrayRegion, t->GetShortArrayRegion,
         t->GetIntArrayRegion, t->GetLongArrayRegion, t->GetFloatArrayRegion, t->GetDoubleArrayRegion},
        {t->SetBooleanArrayRegion, t->SetByteArrayRegion, t->SetCharArrayRegion, t->SetShortArrayRegion,
         t->SetIntArrayRegion, t->SetLongArrayRegion, t->SetFloatArrayRegion, t->SetDoubleArrayRegion},
    };
    return all[which][p];
}

/* Adds 1 to each of n elements of type p (a boolean flips). */
static void bump(void* e, int p, int n) {
    for (int i = 0; i < n; ++i) {
        switch (p) {
            case 0: ((jboolean*)e)[i] ^= 1; break;
            case 1: ((jbyte*)e)[i] += 1; break;
            case 2: ((jchar*)e)[i] += 1; break;
            case 3: ((jshort*)e)[i] += 1; break;
            case 4: ((jint*)e)[i] += 1; break;
            case 5: ((jlong*)e)[i] += 1; break;
            case 6: ((jfloat*)e)[i] += 1; break;
            case 7: ((jdouble*)e)[i] += 1; break;
        }
    }
}

/* Get<T>ArrayElements of array (type p), every element bumped, released with mode; after
   a JNI_COMMIT release the copy is bumped again and released with 0. Returns 1 when
   isCopy was set to JNI_TRUE and the bytes behind it kept. */
JNIEXPORT jint t_array_elements(JNIEnv* env, jarray array, jint p, jint mode) {
    unsigned char is_copy[4] = {0, 0x55, 0x55, 0x55};
    void* e = ((get_elements)array_fn(env, GET_ELEMENTS, p))(env, array, (jboolean*)is_copy);
    if (!e)
        return -1;
    jsize n = (*env)->GetArrayLength(env, array);
    bump(e, p, n);
    ((release_elements)array_fn(env, RELEASE_ELEMENTS, p))(env, array, e, mode);
    if (mode == JNI_COMMIT) {
        bump(e, p, n);
        ((release_elements)array_fn(env, RELEASE_ELEMENTS, p))(env, array, e, 0);
    }
    return is_copy[0] == 1 && is_copy[1] == 0x55 && is_copy[2] == 0x55 && is_copy[3] == 0x55;
}

/* Get<T>ArrayRegion of [start, start + length), bumped, and Set<T>ArrayRegion back. An
   exception of the Get is left pending for Java: returns 1 then. */
JNIEXPORT jint t_array_region(JNIEnv* env, jarray array, jint p, jint start, jint length) {
    uint64_t buffer[8];
    if (length > 8)
        return -1;
    ((region)array_fn(env, GET_REGION, p))(env, array, start, length, buffer);
    if ((*env)->ExceptionCheck(env))
        return 1;
    bump(buffer, p, length);
    ((region)array_fn(env, SET_REGION, p))(env, array, start, length, buffer);
    return 0;
}

/* out[p] := a new array of type p holding 1, 2, 3 (booleans 1, 0, 1), for the eight
   types; out[8] := a String[2] made by NewObjectArray with "x", whose element 0 is then set
   to "y". Bits: 1 lengths right, 2 an empty array's elements copy is not null, 4 a
   negative length left NegativeArraySizeException pending, 8 the object array's element
   1 read back as "x". */
JNIEXPORT jint t_new_arrays(JNIEnv* env, jobjectArray out) {
    jint bits = 1 | 2;
    for (int p = 0; p < 8; ++p) {
        jarray a = ((new_array)array_fn(env, NEW, p))(env, 3);
        uint64_t values[3] = {1, 2, 3};
        unsigned char bytes[3 * 8];
        for (int i = 0; i < 3; ++i) {
            switch (p) {
                case 0: bytes[i] = (i + 1) & 1; break;
                case 1: ((jbyte*)bytes)[i] = (jbyte)values[i]; break;
                case 2: ((jchar*)bytes)[i] = (jchar)values[i]; break;
                case 3: ((jshort*)bytes)[i] = (jshort)values[i]; break;
                case 4: ((jint*)bytes)[i] = (jint)values[i]; break;
                case 5: ((jlong*)bytes)[i] = (jlong)values[i]; break;
                case 6: ((jfloat*)bytes)[i] = (jfloat)values[i]; break;
                case 7: ((jdouble*)bytes)[i] = (jdouble)values[i]; break;
            }
        }
        ((region)array_fn(env, SET_REGION, p))(env, a, 0, 3, bytes);
        if ((*env)->GetArrayLength(env, a) != 3)
            bits &= ~1;
        (*env)->SetObjectArrayElement(env, out, p, a);
        jarray empty = ((new_array)array_fn(env, NEW, p))(env, 0);
        void* e = ((get_elements)array_fn(env, GET_ELEMENTS, p))(env, empty, 0);
        if (!e)
            bits &= ~2;
        ((release_elements)array_fn(env, RELEASE_ELEMENTS, p))(env, empty, e, JNI_ABORT);
    }
    jarray negative = (*env)->NewIntArray(env, -1);
    jthrowable t = (*env)->ExceptionOccurred(env);
    (*env)->ExceptionClear(env);
    jclass nase = (*env)->FindClass(env, "java/lang/NegativeArraySizeException");
    if (!negative && t && (*env)->IsInstanceOf(env, t, nase))
        bits |= 4;
    jclass string = (*env)->FindClass(env, "java/lang/String");
    jobjectArray strings = (*env)->NewObjectArray(env, 2, string, (*env)->NewStringUTF(env, "x"));
    jobject second = (*env)->GetObjectArrayElement(env, strings, 1);
    const char* text = (*env)->GetStringUTFChars(env, second, 0);
    if (text && strcmp(text, "x") == 0)
        bits |= 8;
    (*env)->ReleaseStringUTFChars(env, second, text);
    (*env)->SetObjectArrayElement(env, strings, 0, (*env)->NewStringUTF(env, "y"));
    (*env)->SetObjectArrayElement(env, out, 8, strings);
    return bits;
}

/* io[0] is a string s. io[1] := NewStringUTF of its GetStringUTFChars copy, io[2] :=
   NewString of its GetStringChars copy, io[3] := NewString of GetStringRegion(1, 3),
   io[4] := NewStringUTF of GetStringUTFRegion(1, 3). Returns GetStringLength in the low
   word, GetStringUTFLength in bits 32-47, and in bits 48-63: 1 the UTF copy's length
   matches, 2 the UTF-16 copy is terminated, 4 both isCopy flags set. */
JNIEXPORT jlong t_strings(JNIEnv* env, jobjectArray io) {
    jstring s = (*env)->GetObjectArrayElement(env, io, 0);
    jsize length = (*env)->GetStringLength(env, s);
    jsize utf_length = (*env)->GetStringUTFLength(env, s);
    jlong flags = 0;
    jboolean copied_utf = 0, copied = 0;
    const char* utf = (*env)->GetStringUTFChars(env, s, &copied_utf);
    if ((jsize)strlen(utf) == utf_length)
        flags |= 1;
    (*env)->SetObjectArrayElement(env, io, 1, (*env)->NewStringUTF(env, utf));
    (*env)->ReleaseStringUTFChars(env, s, utf);
    const jchar* chars = (*env)->GetStringChars(env, s, &copied);
    if (chars[length] == 0)
        flags |= 2;
    (*env)->SetObjectArrayElement(env, io, 2, (*env)->NewString(env, chars, length));
    (*env)->ReleaseStringChars(env, s, chars);
    if (copied_utf == JNI_TRUE && copied == JNI_TRUE)
        flags |= 4;
    jchar units[3];
    (*env)->GetStringRegion(env, s, 1, 3, units);
    (*env)->SetObjectArrayElement(env, io, 3, (*env)->NewString(env, units, 3));
    char bytes[3 * 3 + 1];
    (*env)->GetStringUTFRegion(env, s, 1, 3, bytes);
    (*env)->SetObjectArrayElement(env, io, 4, (*env)->NewStringUTF(env, bytes));
    return (jlong)(uint32_t)length | (jlong)(uint32_t)utf_length << 32 | flags << 48;
}

/* The benchmark's loops, n rounds each. */
JNIEXPORT jint t_bench_elements(JNIEnv* env, jintArray array, jint n) {
    jint sum = 0;
    for (jint i = 0; i < n; ++i) {
        jint* e = (*env)->GetIntArrayElements(env, array, 0);
        sum += e[i & 1023];
        (*env)->ReleaseIntArrayElements(env, array, e, 0);
    }
    return sum;
}

/* Get and Set of the whole region through buffer. */
JNIEXPORT jint t_bench_region(JNIEnv* env, jintArray array, jint* buffer, jint n) {
    jsize length = (*env)->GetArrayLength(env, array);
    for (jint i = 0; i < n; ++i) {
        (*env)->GetIntArrayRegion(env, array, 0, length, buffer);
        (*env)->SetIntArrayRegion(env, array, 0, length, buffer);
    }
    return buffer[0];
}

JNIEXPORT jint t_bench_critical(JNIEnv* env, jintArray array, jint n) {
    jint sum = 0;
    for (jint i = 0; i < n; ++i) {
        jint* e = (*env)->GetPrimitiveArrayCritical(env, array, 0);
        sum += e[i & 1023];
        (*env)->ReleasePrimitiveArrayCritical(env, array, e, 0);
    }
    return sum;
}

/* GetMethodID (field 0) or GetFieldID (field 1) of one known member. */
JNIEXPORT jint t_bench_member_id(JNIEnv* env, jclass cls, jint field, jint n) {
    jint id = 0;
    for (jint i = 0; i < n; ++i)
        id = field ? (jint)(*env)->GetFieldID(env, cls, "i", "I") : (jint)(*env)->GetMethodID(env, cls, "<init>", "()V");
    return id;
}
