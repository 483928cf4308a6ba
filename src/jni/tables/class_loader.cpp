/*
 * Finds classes by name, first through the host's FindClass and then through a class loader
 * captured earlier. jni_capture_class_loader stores the loader and the id of its loadClass method,
 * and jni_find_class uses the pair as its fallback. Until a capture has succeeded, only the host
 * look-up is tried.
 */
#include "jni/tables/class_loader.h"

#include <string>

#include "core/log.h"

namespace {

jobject captured_loader = nullptr;
jmethodID load_class = nullptr;

// True (after clearing it) when the last call left an exception pending.
bool clear_exception(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

// May return null with an exception pending; the caller clears it.
jobject context_class_loader(JNIEnv* env) {
    jclass thread_class = env->FindClass("java/lang/Thread");
    if (!thread_class)
        return nullptr;
    jmethodID current = env->GetStaticMethodID(thread_class, "currentThread", "()Ljava/lang/Thread;");
    jmethodID get_loader = env->GetMethodID(thread_class, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    if (!current || !get_loader)
        return nullptr;
    jobject thread = env->CallStaticObjectMethod(thread_class, current);
    if (env->ExceptionCheck() || !thread)
        return nullptr;
    return env->CallObjectMethod(thread, get_loader);
}

}  // namespace

void jni_capture_class_loader(JNIEnv* env, const char* class_name) {
    jobject loader;
    if (jclass cls = env->FindClass(class_name)) {
        jclass class_class = env->FindClass("java/lang/Class");
        jmethodID get_loader = env->GetMethodID(class_class, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loader = env->CallObjectMethod(cls, get_loader);
        // Returning here leaves captured_loader null, so the fallback stays off.
        if (clear_exception(env) || !loader)
            return;
    } else {
        env->ExceptionClear();
        loader = context_class_loader(env);
        if (clear_exception(env) || !loader)
            return;
    }
    // A local reference would end with the current native call and be valid on this thread only;
    // the loader is needed beyond both.
    captured_loader = env->NewGlobalRef(loader);
    jclass loader_class = env->FindClass("java/lang/ClassLoader");
    load_class = env->GetMethodID(loader_class, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
}

jclass jni_find_class(JNIEnv* env, const char* name) {
    if (jclass cls = env->FindClass(name))
        return cls;
    // The pending exception must go before the fallback makes further JNI calls.
    env->ExceptionClear();
    if (captured_loader) {
        // loadClass takes the dotted name: "java/lang/String" becomes "java.lang.String".
        std::string dotted = name;
        for (char& c : dotted)
            if (c == '/')
                c = '.';
        jstring s = env->NewStringUTF(dotted.c_str());
        jobject cls = env->CallObjectMethod(captured_loader, load_class, s);
        // Deleted at once so that repeated look-ups do not fill the local reference table;
        // DeleteLocalRef is allowed while an exception is pending.
        env->DeleteLocalRef(s);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            // The result of a call that threw is not used, so the look-up ends as not found.
            cls = nullptr;
        }
        if (cls)
            return static_cast<jclass>(cls);
    }
    log_info("JNI FindClass(%s) failed", name);
    return nullptr;
}

bool jni_class_loader_captured() { return captured_loader != nullptr; }
