// Frame handles: the handles that dynreg makes for the references of a native call, from
// the calling thread's slab, released with their frame.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "jni/tables/frame_handles.h"
#include "jni/tables/frames.h"
#include "jni/tables/handles.h"
#include "jni/tables/thread_lists.h"
#include "jni_test_env.h"

namespace {

// One open frame for the scope.
struct Frame {
    // The destructor pops the frame even when a failed ASSERT leaves the test early, so later
    // tests on this thread start at the same frame depth.
    JniLocalFrame frame;
    explicit Frame(JNIEnv* env) { jni_push_frame(frame, env); }
    ~Frame() { jni_pop_frame(frame); }
};

}  // namespace

TEST(JniFrameHandles, NameTheirReferenceUntilTheFramePops) {
    FakeJni& f = jni_test_init();
    // The handle table is shared by the tests of the process, so sizes are compared with these
    // starting values and not with zero.
    const std::size_t size = jni_handle_table_size(), live = jni_live_handle_count();
    const std::size_t locals = jni_thread_lists().locals.size();
    JniHandle h;
    {
        Frame frame(f.env);
        h = jni_make_frame_handle(fake_object(1));
        EXPECT_TRUE(jni_is_frame_handle(h));
        EXPECT_EQ(jni_lookup_handle(h), fake_object(1));
        EXPECT_EQ(jni_lookup_handle(h + 1), fake_object(1));  // the low bits are ignored
        EXPECT_EQ(jni_make_frame_handle(nullptr), 0u);
        // No table entry and no local list value.
        EXPECT_EQ(jni_handle_table_size(), size);
        EXPECT_EQ(jni_live_handle_count(), live);
        EXPECT_EQ(jni_thread_lists().locals.size(), locals);
    }
    // The slab still exists after the pop, so the stale handle gives null without a log line,
    // unlike a value that has no slab.
    EXPECT_TRUE(logged([&] { EXPECT_EQ(jni_lookup_handle(h), nullptr); }).empty());
    EXPECT_TRUE(f.names().empty());  // the VM owns the references: nothing is deleted
}

TEST(JniFrameHandles, AnInnerFramePopsOnlyItsOwn) {
    FakeJni& f = jni_test_init();
    Frame outer(f.env);
    const JniHandle a = jni_make_frame_handle(fake_object(2));
    JniHandle b;
    {
        Frame inner(f.env);
        b = jni_make_frame_handle(fake_object(3));
        EXPECT_NE(a, b);
    }
    EXPECT_EQ(jni_lookup_handle(a), fake_object(2));
    EXPECT_EQ(jni_lookup_handle(b), nullptr);
    // The inner frame's slot serves the next handle.
    EXPECT_EQ(jni_make_frame_handle(fake_object(4)), b);
}

TEST(JniFrameHandles, DeleteLocalRefAndDeleteGlobalRefReleaseThemEarly) {
    FakeJni& f = jni_test_init();
    Frame frame(f.env);
    const JniHandle a = jni_make_frame_handle(fake_object(5));
    const JniHandle b = jni_make_frame_handle(fake_object(6));
    EXPECT_TRUE(jni_delete_local(a));
    // The second delete reports false, because the slot was already released. The frame is still
    // open here, so its later pop has to cope with slots that are empty.
    EXPECT_FALSE(jni_delete_local(a));
    EXPECT_EQ(jni_lookup_handle(a), nullptr);
    jni_free_handle(b, f.env);
    EXPECT_EQ(jni_lookup_handle(b), nullptr);
    EXPECT_TRUE(f.names().empty());
}

TEST(JniFrameHandles, PastTheSlabTheTableServes) {
    FakeJni& f = jni_test_init();
    const std::size_t live = jni_live_handle_count();
    std::vector<JniHandle> handles;
    {
        Frame frame(f.env);
        // Forty handles are more than one slab holds. The rest come from the handle table, and
        // callers can use both kinds alike.
        for (std::uintptr_t i = 0; i < 40; ++i)
            handles.push_back(jni_make_frame_handle(fake_object(10 + i)));
        std::size_t in_table = 0;
        for (std::size_t i = 0; i < handles.size(); ++i) {
            EXPECT_EQ(jni_lookup_handle(handles[i]), fake_object(10 + i));
            in_table += !jni_is_frame_handle(handles[i]);
        }
        // Without this check the test would also pass if the slab held all forty and the table
        // were never used.
        EXPECT_GT(in_table, 0u);
        EXPECT_EQ(jni_live_handle_count(), live + in_table);
    }
    for (JniHandle h : handles)
        EXPECT_EQ(jni_lookup_handle(h), nullptr);
    EXPECT_EQ(jni_live_handle_count(), live);
    // The handles from the table do not own their references either, so popping them makes no
    // DeleteLocalRef call.
    EXPECT_TRUE(f.names().empty());
}

TEST(JniFrameHandles, AValueWithoutASlabIsABadHandle) {
    jni_test_init();
    // Lies at the very top of the frame handle range, where no thread has a slab. The lookup must
    // find that out before it reads a slot, and it logs the value.
    const JniHandle last = jni_frame_handle_end - 4;
    const std::vector<std::string> lines = logged([&] { EXPECT_EQ(jni_lookup_handle(last), nullptr); });
    EXPECT_TRUE(has_line(lines, "JNI: bad guest handle 70800000"));
    EXPECT_FALSE(jni_delete_local(last));
}

TEST(JniFrameHandles, OtherThreadsSeeThemAndAnEndedThreadsSlabIsReused) {
    FakeJni& f = jni_test_init();
    JniHandle first = 0, next_first = 0;
    std::thread([&] {
        Frame frame(f.env);
        first = jni_make_frame_handle(fake_object(60));
        // Joined inside the outer thread, so the frame is still open while the other thread looks
        // the handle up.
        std::thread([&] { EXPECT_EQ(jni_lookup_handle(first), fake_object(60)); }).join();
    }).join();
    // Starts only after the first thread has been joined. Its slab is free again by then, and the
    // first handle from it has the same value as before.
    std::thread([&] {
        Frame frame(f.env);
        next_first = jni_make_frame_handle(fake_object(61));
    }).join();
    EXPECT_TRUE(jni_is_frame_handle(first));
    EXPECT_EQ(next_first, first);
}
