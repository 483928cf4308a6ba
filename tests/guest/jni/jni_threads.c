/* Guest threads made with pthread_create that attach through the guest JavaVM and call
   Java concurrently, as a game's worker threads do; and the benchmark loops. */
#include <pthread.h>

#include "jni_guest.h"

#define MAX_WORKERS 16
/* Results a worker holds before it checks them: each handle stays live while the thread
   (and every other thread) makes more. */
#define HELD 4

/* What t_guest_threads reports besides the wrong answers (bits of the result's r1). */
#define F_CREATE 0x01  /* pthread_create failed */
#define F_JOIN 0x02    /* pthread_join failed or gave another result */
#define F_ATTACH 0x04  /* AttachCurrentThread failed or stored another JNIEnv* */
#define F_DETACH 0x08  /* DetachCurrentThread did not answer 0 */
#define F_IDS 0x10     /* pthread_self or gettid differ from the id pthread_create stored */
#define F_LOOKUP 0x20  /* FindClass or GetStaticMethodID failed */
#define F_COUNT 0x40   /* count out of range */

struct worker {
    jint index, iterations;
    pthread_t created, self;
    int tid;
    jint flags;
    jint wrong; /* wrong answers and lost (null) results */
};

static struct worker workers[MAX_WORKERS];

/* Attaches, reports its id through Target.started(index, id), makes iterations calls of
   Target.tag(index, i) and checks each result with Target.check after HELD more were
   made, then detaches. */
static void* worker_main(void* arg) {
    struct worker* w = arg;
    w->self = pthread_self();
    w->tid = gettid();
    JNIEnv* env = 0;
    if ((*guest_vm)->AttachCurrentThread(guest_vm, (void**)&env, 0) != 0 || env != guest_env) {
        w->flags |= F_ATTACH;
        return w;
    }
    jclass cls = (*env)->FindClass(env, TARGET);
    jmethodID tag = cls ? (*env)->GetStaticMethodID(env, cls, "tag", "(II)Ljava/lang/String;") : 0;
    jmethodID check = cls ? (*env)->GetStaticMethodID(env, cls, "check", "(Ljava/lang/String;II)Z") : 0;
    jmethodID started = cls ? (*env)->GetStaticMethodID(env, cls, "started", "(II)V") : 0;
    if (!tag || !check || !started) {
        w->flags |= F_LOOKUP;
    } else {
        (*env)->CallStaticVoidMethod(env, cls, started, w->index, (jint)w->self);
        jobject held[HELD] = {0};
        for (jint i = 0; i < w->iterations + HELD; ++i) {
            jobject* slot = &held[i % HELD];
            if (i >= HELD) {
                if (*slot)
                    w->wrong += !(*env)->CallStaticBooleanMethod(env, cls, check, *slot, w->index, i - HELD);
                else
                    ++w->wrong;
                (*env)->DeleteLocalRef(env, *slot);
            }
            *slot = i < w->iterations ? (*env)->CallStaticObjectMethod(env, cls, tag, w->index, i) : 0;
        }
        if ((*env)->ExceptionCheck(env)) {
            (*env)->ExceptionClear(env);
            ++w->wrong;
        }
    }
    (*env)->DeleteLocalRef(env, cls);
    if ((*guest_vm)->DetachCurrentThread(guest_vm) != 0)
        w->flags |= F_DETACH;
    return w;
}

/* Starts count threads that each run worker_main with iterations, and joins them.
   Returns the wrong answers in r0 and the F_* bits in r1. */
JNIEXPORT jlong t_guest_threads(JNIEnv* env, jobject unused, jint count, jint iterations) {
    (void)env;
    (void)unused;
    if (count < 1 || count > MAX_WORKERS)
        return (jlong)F_COUNT << 32;
    for (jint i = 0; i < count; ++i) {
        struct worker* w = &workers[i];
        w->index = i;
        w->iterations = iterations;
        w->created = w->self = 0;
        w->tid = w->flags = w->wrong = 0;
        if (pthread_create(&w->created, 0, worker_main, w) != 0)
            w->flags |= F_CREATE;
    }
    jint flags = 0, wrong = 0;
    for (jint i = 0; i < count; ++i) {
        struct worker* w = &workers[i];
        void* result = 0;
        if (!(w->flags & F_CREATE) && (pthread_join(w->created, &result) != 0 || result != w))
            w->flags |= F_JOIN;
        if (w->self != w->created || w->tid != (int)w->created)
            w->flags |= F_IDS;
        flags |= w->flags;
        wrong += w->wrong;
    }
    return (jlong)(unsigned)wrong | (jlong)flags << 32;
}

/* The benchmark's loop: n calls of Target.inc(int) -> int; returns the last result. */
JNIEXPORT jint t_bench_inc(JNIEnv* env, jclass cls, jint mid, jint n) {
    jint v = 0;
    for (jint i = 0; i < n; ++i)
        v = (*env)->CallStaticIntMethod(env, cls, (jmethodID)mid, v);
    return v;
}

/* n calls of GetVersion, a handler that asks nothing of Java. */
JNIEXPORT jint t_bench_version(JNIEnv* env, jint n) {
    jint v = 0;
    for (jint i = 0; i < n; ++i)
        v += (*env)->GetVersion(env);
    return v;
}
