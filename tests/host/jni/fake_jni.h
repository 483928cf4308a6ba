// A host JavaVM and JNIEnv of the tests' own, installed as the runtime's JavaVM: it
// records the calls that the JNI bridge makes and answers with preset values.
#pragma once
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FakeCall {
    std::string fn;         // host function name, e.g. "CallStaticIntMethodA"
    jobject obj = nullptr;  // receiver, or the first reference argument
    jclass cls = nullptr;
    jmethodID mid = nullptr;
    bool args_null = false;
    std::vector<jvalue> args;  // the first `record_args` elements
};

// Recording is locked, so threads may call through the fake at once.
struct FakeJni {
    std::vector<FakeCall> calls;
    std::size_t record_args = 0;
    jvalue result{};          // what every Call/NewObject function returns
    bool throw_next = false;  // the next Call/NewObject function raises an exception
    bool pending = false;     // an exception is pending
    bool get_env_ok = true;   // GetEnv succeeds (else AttachCurrentThread is asked)
    std::atomic<int> attaches{0};
    std::atomic<int> detaches{0};
    JNIEnv* env = nullptr;  // the env the fake VM hands out

    // Names of the recorded calls, in order.
    std::vector<std::string> names() const;
    // The recorded calls named fn.
    std::size_t count(const std::string& fn) const;
    void reset();
};

// The fake, installed with jni_set_vm on first use; reset() before each test.
FakeJni& fake_jni();
// A distinct fake reference value (never dereferenced).
jobject fake_object(std::uintptr_t n);
// The fake jmethodID that GetMethodID and GetStaticMethodID give for a name.
jmethodID fake_method(const std::string& name);
