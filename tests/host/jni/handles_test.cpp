// The handle table: numbering, look-up, freeing, local lists.
#include <gtest/gtest.h>

#include <thread>

#include "jni/tables/handles.h"
#include "jni/tables/thread_lists.h"
#include "jni_test_env.h"
#include "support.h"

namespace {

std::size_t local_count() { return jni_thread_lists().locals.size(); }

}  // namespace

TEST(JniHandles, FreedHandlesAreReusedLastFreedFirst) {
    FakeJni& f = jni_test_init();
    const JniHandle a = jni_make_handle(fake_object(1), false, true);
    const JniHandle b = jni_make_handle(fake_object(2), false, true);
    EXPECT_GE(a, 0x100004u);
    EXPECT_EQ((a - 0x100000u) % 4, 0u);
    EXPECT_NE(a, b);
    jni_free_handle(a, f.env);
    jni_free_handle(b, f.env);
    EXPECT_EQ(jni_make_handle(fake_object(3), false, true), b);
    EXPECT_EQ(jni_make_handle(fake_object(4), false, true), a);
    EXPECT_EQ(jni_lookup_handle(a), fake_object(4));
    jni_free_handle(a, f.env);
    jni_free_handle(b, f.env);
}

TEST(JniHandles, NewHandlesGrowTheTableByOneEntryEach) {
    FakeJni& f = jni_test_init();
    // Take every free index first, so that the next make appends.
    std::vector<JniHandle> taken;
    while (jni_live_handle_count() < jni_handle_table_size())
        taken.push_back(jni_make_handle(fake_object(5), false, false));
    const std::size_t size = jni_handle_table_size();
    const JniHandle h = jni_make_handle(fake_object(6), false, false);
    EXPECT_EQ(h, 0x100000u + 4u * (size + 1));
    EXPECT_EQ(jni_make_handle(fake_object(7), false, false), h + 4);
    EXPECT_EQ(jni_handle_table_size(), size + 2);
    for (JniHandle t : taken)
        jni_free_handle(t, f.env);
    jni_free_handle(h, f.env);
    jni_free_handle(h + 4, f.env);
}

TEST(JniHandles, NullMakesNoEntry) {
    jni_test_init();
    const std::size_t size = jni_handle_table_size(), locals = local_count();
    EXPECT_EQ(jni_make_handle(nullptr, false, true), 0u);
    EXPECT_EQ(jni_make_handle(nullptr, true, true), 0u);
    EXPECT_EQ(jni_handle_table_size(), size);
    EXPECT_EQ(local_count(), locals);
}

TEST(JniHandles, LookUp) {
    FakeJni& f = jni_test_init();
    const JniHandle h = jni_make_handle(fake_object(8), false, true);
    const JniHandle beyond = 0x100000u + 4u * static_cast<std::uint32_t>(jni_handle_table_size() + 10);
    std::vector<std::string> lines = logged([&] {
        EXPECT_EQ(jni_lookup_handle(h | 1), fake_object(8));  // the two low bits are ignored
        EXPECT_EQ(jni_lookup_handle(h | 3), fake_object(8));
        EXPECT_EQ(jni_lookup_handle(0), nullptr);
    });
    EXPECT_TRUE(lines.empty());
    lines = logged([&] {
        EXPECT_EQ(jni_lookup_handle(0xffffc), nullptr);
        EXPECT_EQ(jni_lookup_handle(0x100003), nullptr);
        EXPECT_EQ(jni_lookup_handle(beyond), nullptr);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"JNI: bad guest handle 000ffffc", "JNI: bad guest handle 00100003",
                                               "JNI: bad guest handle " + hex8(beyond)}));
    jni_free_handle(h, f.env);
    EXPECT_TRUE(logged([&] { EXPECT_EQ(jni_lookup_handle(h), nullptr); }).empty());
}

TEST(JniHandles, FreeDeletesOwnedReferencesOnce) {
    FakeJni& f = jni_test_init();
    const JniHandle local = jni_make_handle(fake_object(9), false, true);
    const JniHandle global = jni_make_handle(fake_object(10), true, true);
    const JniHandle borrowed = jni_make_handle(fake_object(11), false, false);
    jni_free_handle(local, f.env);
    jni_free_handle(local, f.env);
    jni_free_handle(global, f.env);
    jni_free_handle(borrowed, f.env);
    jni_free_handle(0, f.env);
    jni_free_handle(0xffffc, f.env);
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_EQ(f.calls[0].fn, "DeleteLocalRef");
    EXPECT_EQ(f.calls[0].obj, fake_object(9));
    EXPECT_EQ(f.calls[1].fn, "DeleteGlobalRef");
    EXPECT_EQ(f.calls[1].obj, fake_object(10));
    // The twice-freed index is on the free list once: two makes give two handles.
    const JniHandle x = jni_make_handle(fake_object(12), false, false);
    const JniHandle y = jni_make_handle(fake_object(13), false, false);
    EXPECT_NE(x, y);
    jni_free_handle(x, f.env);
    jni_free_handle(y, f.env);
}

TEST(JniHandles, OnlyLocalHandlesGoOnTheThreadsList) {
    FakeJni& f = jni_test_init();
    std::thread([&] {
        const JniHandle g = jni_make_handle(fake_object(14), true, true);
        EXPECT_EQ(local_count(), 0u);
        const JniHandle l = jni_make_handle(fake_object(15), false, true);
        ASSERT_EQ(local_count(), 1u);
        EXPECT_EQ(jni_thread_lists().locals.back().handle, l);
        jni_free_handle(g, f.env);
        EXPECT_TRUE(jni_delete_local(l));
        EXPECT_EQ(local_count(), 0u);
    }).join();
}

TEST(JniHandles, DeleteLocalWorksOnlyOnTheMakingThread) {
    FakeJni& f = jni_test_init();
    const JniHandle h = jni_make_handle(fake_object(16), false, true);
    std::thread([&] { EXPECT_FALSE(jni_delete_local(h)); }).join();
    EXPECT_EQ(jni_lookup_handle(h), fake_object(16));
    EXPECT_EQ(f.count("DeleteLocalRef"), 0u);
    EXPECT_TRUE(jni_delete_local(h));
    EXPECT_EQ(jni_lookup_handle(h), nullptr);
    EXPECT_EQ(f.count("DeleteLocalRef"), 1u);
    EXPECT_FALSE(jni_delete_local(h));
    EXPECT_FALSE(jni_delete_local(0));
}

TEST(JniHandles, LookUpsOnOtherThreadsWhileTheTableGrows) {
    FakeJni& f = jni_test_init();
    const JniHandle first = jni_make_handle(fake_object(40), true, false);
    std::vector<JniHandle> made;
    std::thread grower([&] {
        for (int i = 0; i < 10000; ++i)
            made.push_back(jni_make_handle(fake_object(41), true, false));
    });
    std::thread reader([&] {
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ(jni_lookup_handle(first), fake_object(40));
    });
    grower.join();
    reader.join();
    for (JniHandle h : made) {
        EXPECT_EQ(jni_lookup_handle(h), fake_object(41));
        jni_free_handle(h, f.env);
    }
    jni_free_handle(first, f.env);
    EXPECT_EQ(jni_lookup_handle(first), nullptr);
}
