// Local frames, the env cache, stale local values and direct-buffer shadows.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include "core/memory/memory.h"
#include "jni/tables/frames.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/shadows.h"
#include "jni/tables/thread_lists.h"
#include "jni_test_env.h"

namespace {

// Runs fn on a fresh host thread (empty env cache, lists and frame depth).
template <typename F>
void on_new_thread(F fn) {
    // Joins before returning, so fn may capture the test's locals by reference. A failed ASSERT
    // inside fn leaves only fn, and the test goes on after this call.
    std::thread(fn).join();
}

// A host buffer above 4 GB, as Java direct buffers are on a 64-bit VM.
std::uint8_t* high_buffer(std::size_t n) {
    // Anonymous pages start as zeros, and the shadow tests rely on that when they expect an
    // untouched byte to be 0.
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(p, MAP_FAILED);
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(p), 0xFFFFFFFFu);
    return static_cast<std::uint8_t*>(p);
}

// The lists belong to the calling thread, so this must run on the thread whose shadows are meant.
std::size_t pending_count() { return jni_thread_lists().pending_shadows.size(); }

}  // namespace

TEST(JniFrames, PopReleasesTheFramesHandlesLastMadeFirst) {
    FakeJni& f = jni_test_init();
    on_new_thread([&] {
        // Made before the push, so it lies outside the frame and must survive the pop.
        const JniHandle before = jni_make_handle(fake_object(20), false, true);
        JniLocalFrame frame;
        jni_push_frame(frame, f.env);
        EXPECT_TRUE(frame.outermost);
        EXPECT_EQ(jni_frame_depth(), 1u);
        const JniHandle arg = jni_make_handle(fake_object(21), false, false);
        const JniHandle a = jni_make_handle(fake_object(22), false, true);
        const JniHandle b = jni_make_handle(fake_object(23), false, true);
        // A global handle does not belong to the frame in which it was made; it lives until
        // jni_free_handle.
        const JniHandle g = jni_make_handle(fake_object(24), true, true);
        jni_pop_frame(frame);
        EXPECT_EQ(jni_frame_depth(), 0u);
        EXPECT_EQ(jni_lookup_handle(arg), nullptr);
        EXPECT_EQ(jni_lookup_handle(a), nullptr);
        EXPECT_EQ(jni_lookup_handle(b), nullptr);
        EXPECT_EQ(jni_lookup_handle(g), fake_object(24));
        EXPECT_EQ(jni_lookup_handle(before), fake_object(20));
        // The argument handle owned nothing; the results go last made first.
        ASSERT_EQ(f.calls.size(), 2u);
        EXPECT_EQ(f.calls[0].obj, fake_object(23));
        EXPECT_EQ(f.calls[1].obj, fake_object(22));
        jni_free_handle(g, f.env);
        jni_delete_local(before);
    });
}

TEST(JniFrames, OnlyTheOutermostFrameReplacesTheEnvCache) {
    FakeJni& f = jni_test_init();
    // Shares the function table with the fake env but has its own address, so comparing pointers
    // shows which env is cached while calls through either one still work.
    JNIEnv_ other{};
    other.functions = f.env->functions;
    on_new_thread([&] {
        JniLocalFrame outer, inner;
        jni_push_frame(outer, &other);
        EXPECT_EQ(jni_host_env(), &other);
        const JniHandle kept = jni_make_handle(fake_object(25), false, true);
        // Pushed with a different env on purpose: the cache must go on giving &other, since this
        // frame is not the outermost.
        jni_push_frame(inner, f.env);
        EXPECT_FALSE(inner.outermost);
        EXPECT_EQ(jni_frame_depth(), 2u);
        EXPECT_EQ(jni_host_env(), &other);
        const JniHandle gone = jni_make_handle(fake_object(26), false, true);
        jni_pop_frame(inner);
        EXPECT_EQ(jni_lookup_handle(gone), nullptr);
        EXPECT_EQ(jni_lookup_handle(kept), fake_object(25));
        jni_pop_frame(outer);
        EXPECT_EQ(jni_lookup_handle(kept), nullptr);
    });
}

TEST(JniFrames, AValueFreedEarlyNeverReleasesTheIndexsNextOccupant) {
    FakeJni& f = jni_test_init();
    on_new_thread([&] {
        JniLocalFrame frame;
        jni_push_frame(frame, f.env);
        const JniHandle early = jni_make_handle(fake_object(27), false, true);
        // Frees the table entry, while the value stays in this thread's local list and is met
        // again by the pop.
        jni_free_handle(early, f.env);  // as DeleteGlobalRef of a local handle does
        JniHandle reused = 0;
        // Made on another thread and as a global, so the new handle is not in this thread's local
        // list. Only the stale value there could lead the pop to it.
        std::thread([&] { reused = jni_make_handle(fake_object(28), true, true); }).join();
        // The test rests on this reuse: unless both handles have the same value, the pop has
        // nothing to confuse.
        ASSERT_EQ(reused, early);
        f.calls.clear();
        jni_pop_frame(frame);
        EXPECT_EQ(jni_lookup_handle(reused), fake_object(28));
        EXPECT_TRUE(f.calls.empty());
        jni_free_handle(reused, f.env);
    });
}

// Deleting a handle of an outer frame while an inner one is open leaves the inner frame's
// handles to the inner pop, and the outer pop frees the rest.
TEST(JniFrames, DeletingAnOuterFramesHandleKeepsTheInnerFrameWhole) {
    FakeJni& f = jni_test_init();
    on_new_thread([&] {
        JniLocalFrame outer, inner;
        jni_push_frame(outer, f.env);
        const JniHandle a = jni_make_handle(fake_object(31), false, true);
        const JniHandle b = jni_make_handle(fake_object(32), false, true);
        jni_push_frame(inner, f.env);
        const JniHandle c = jni_make_handle(fake_object(33), false, true);
        // Removes an entry below those of the inner frame. If that moved c from position 2 to 1 in
        // the list while the inner frame still began at 2, the inner pop would miss c.
        EXPECT_TRUE(jni_delete_local(a));
        f.calls.clear();
        jni_pop_frame(inner);
        EXPECT_EQ(jni_lookup_handle(c), nullptr);
        ASSERT_EQ(f.calls.size(), 1u);
        EXPECT_EQ(f.calls[0].obj, fake_object(33));
        EXPECT_EQ(jni_lookup_handle(b), fake_object(32));
        jni_pop_frame(outer);
        EXPECT_EQ(jni_lookup_handle(b), nullptr);
        EXPECT_TRUE(jni_thread_lists().locals.empty());
    });
}

TEST(JniFrames, DeleteLocalSkipsStaleValues) {
    FakeJni& f = jni_test_init();
    on_new_thread([&] {
        const JniHandle h = jni_make_handle(fake_object(29), false, true);
        jni_free_handle(h, f.env);
        const JniHandle again = jni_make_handle(fake_object(30), false, true);
        ASSERT_EQ(again, h);
        // Both entries hold the same value: the stale one from the early free and the live one. A
        // single delete has to release the handle and drop both, or the list would grow with every
        // such reuse.
        EXPECT_EQ(jni_thread_lists().locals.size(), 2u);
        EXPECT_TRUE(jni_delete_local(h));
        EXPECT_EQ(jni_lookup_handle(h), nullptr);
        EXPECT_TRUE(jni_thread_lists().locals.empty());
    });
}

TEST(JniShadows, ABufferAbove4GbGetsOneGuestCopyRefreshedWhenNotPending) {
    jni_test_init();
    std::uint8_t* buffer = high_buffer(4096);
    for (int i = 0; i < 64; ++i)
        buffer[i] = static_cast<std::uint8_t>(i);
    GuestAddr g = 0;
    on_new_thread([&] {
        // Only 64 of the 4096 bytes are shadowed. Address and size together pick the copy, which
        // is why asking for 32 bytes further down gives another block.
        g = jni_shadow_direct_buffer(buffer, 64);
        ASSERT_NE(g, 0u);
        EXPECT_EQ(std::memcmp(at<void>(g), buffer, 64), 0);
        // One change on each side, so the next request shows which direction was copied: guest
        // byte 0 must stay 0xAA, and host byte 1 must not arrive yet.
        at<std::uint8_t>(g)[0] = 0xAA;
        buffer[1] = 0xBB;
        // Pending on this thread: the guest's write stays, Java's is not copied in.
        EXPECT_EQ(jni_shadow_direct_buffer(buffer, 64), g);
        EXPECT_EQ(at<std::uint8_t>(g)[0], 0xAA);
        EXPECT_EQ(at<std::uint8_t>(g)[1], 1);
        EXPECT_EQ(pending_count(), 1u);
        const GuestAddr other = jni_shadow_direct_buffer(buffer, 32);
        EXPECT_NE(other, g);
        EXPECT_EQ(pending_count(), 2u);
    });
    // Not pending on another thread: Java's contents are copied in again.
    on_new_thread([&] {
        EXPECT_EQ(jni_shadow_direct_buffer(buffer, 64), g);
        // Back to 0, since the first thread ended without a frame pop and its 0xAA never reached
        // the buffer. Byte 1 now shows the 0xBB written on the host side.
        EXPECT_EQ(at<std::uint8_t>(g)[0], 0);
        EXPECT_EQ(at<std::uint8_t>(g)[1], 0xBB);
    });
    munmap(buffer, 4096);
}

TEST(JniShadows, TheOutermostPopCopiesTheGuestsChangesBack) {
    FakeJni& f = jni_test_init();
    std::uint8_t* buffer = high_buffer(4096);
    on_new_thread([&] {
        JniLocalFrame outer, inner;
        jni_push_frame(outer, f.env);
        jni_push_frame(inner, f.env);
        const GuestAddr g = jni_shadow_direct_buffer(buffer, 16);
        at<std::uint8_t>(g)[3] = 0x5A;
        jni_pop_frame(inner);
        // Nothing is copied back while an outer frame is open, so host code that runs between the
        // two pops still sees the old byte.
        EXPECT_EQ(buffer[3], 0);
        jni_pop_frame(outer);
        EXPECT_EQ(buffer[3], 0x5A);
        EXPECT_EQ(pending_count(), 0u);
    });
    // Without an outermost pop nothing goes back.
    on_new_thread([&] {
        // No frame is open on this thread, so the shadow stays pending until the thread ends and
        // its change is dropped.
        const GuestAddr g = jni_shadow_direct_buffer(buffer, 16);
        at<std::uint8_t>(g)[4] = 0x66;
    });
    EXPECT_EQ(buffer[4], 0);
    munmap(buffer, 4096);
}

TEST(JniShadows, NoGuestBlockGivesNull) {
    jni_test_init();
    std::uint8_t* buffer = high_buffer(4096);
    on_new_thread([&] {
        // More than the guest space can ever hold: the copy is never attempted.
        EXPECT_EQ(jni_shadow_direct_buffer(buffer, 0xF0000000u), 0u);
        EXPECT_EQ(pending_count(), 0u);
    });
    munmap(buffer, 4096);
}

TEST(JniShadows, ShadowsAndHeapAllocationOnManyThreadsDoNotDeadlock) {
    jni_test_init();
    std::uint8_t* buffers = high_buffer(64 * 4096);
    std::atomic<bool> stop{false};
    // Runs the whole load on its own thread, so that the test thread can wait with a time limit
    // instead of hanging in a join.
    auto run = std::async(std::launch::async, [&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                while (!stop)
                    guest_free(guest_malloc(100));
            });
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 2000; ++i) {
                    // The four threads start 16 pages apart (2000 % 64 = 16) and walk the same 64
                    // pages. 2000 and 64 are both multiples of 8, so a page gets the same size
                    // from each thread: page 17 is asked for with 65 bytes by all of them. They
                    // thus compete for the same 64 shadows.
                    std::uint8_t* b = buffers + 4096 * ((t * 2000 + i) % 64);
                    jni_shadow_direct_buffer(b, 64 + static_cast<std::uint32_t>(i % 8));
                    jni_lookup_handle(0x100004);
                }
            });
        // The shadow threads are joined first and stop is set after that, so heap allocation goes
        // on for as long as shadows are being made.
        for (int t = 4; t < 8; ++t)
            threads[t].join();
        stop = true;
        for (int t = 0; t < 4; ++t)
            threads[t].join();
    });
    // Returning from the test would not help either, because the destructor of a future from
    // std::async waits for its task.
    if (run.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        std::fprintf(stderr, "shadow creation and heap allocation deadlocked\n");
        std::abort();  // a deadlocked future cannot be joined
    }
    munmap(buffers, 64 * 4096);
}
