// The calling thread's host JNIEnv: cache, attach, detach at thread exit, no VM.
#include <gtest/gtest.h>

#include <thread>

#include "jni/tables/host_env.h"
#include "jni_test_env.h"

TEST(JniHostEnv, AnAttachedThreadKeepsItsEnvAndIsNotDetachedByTheRuntime) {
    FakeJni& f = jni_test_init();
    const int attaches = f.attaches, detaches = f.detaches;
    std::thread([&] {
        EXPECT_EQ(jni_host_env(), f.env);
        f.get_env_ok = false;  // cached: GetEnv is not asked again
        EXPECT_EQ(jni_host_env(), f.env);
    }).join();
    EXPECT_EQ(f.attaches, attaches);
    EXPECT_EQ(f.detaches, detaches);
}

TEST(JniHostEnv, ThreadsTheRuntimeAttachesAreDetachedWhenTheyEnd) {
    FakeJni& f = jni_test_init();
    f.get_env_ok = false;
    const int attaches = f.attaches, detaches = f.detaches;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            EXPECT_EQ(jni_host_env(), f.env);
            EXPECT_EQ(jni_host_env(), f.env);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(f.attaches, attaches + 4);
    EXPECT_EQ(f.detaches, detaches + 4);
}

TEST(JniHostEnvDeathTest, NoJavaVmIsFatal) {
    jni_test_init();
    EXPECT_DEATH(
        {
            jni_set_vm(nullptr);
            std::thread([] { jni_host_env(); }).join();
        },
        "JNI: no JavaVM");
}
