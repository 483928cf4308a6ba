// The pthread edge cases, run as guest code on the JIT with real host threads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "libc/pthread/pthread_guest.h"
#include "pthread_support.h"
#include "watchdog.h"

namespace {

using Words = std::vector<std::uint32_t>;

// Facts that hold only in a fresh process: taken before any test runs.
Words fresh_facts;

class FreshProcess : public testing::Environment {
public:
    void SetUp() override { fresh_facts = run_guest_case(*pthread_test_libraries().cases, "case_fresh_process", 7); }
};
testing::Environment* const fresh_process = testing::AddGlobalTestEnvironment(new FreshProcess);

const Module& cases() { return *pthread_test_libraries().cases; }

Words run(const char* name, std::size_t n, const Words& in = {}) {
    Watchdog watchdog(name, std::chrono::seconds(60));
    return run_guest_case(cases(), name, n, in);
}

TEST(PthreadIds, BootThreadIs1000FirstCreatedIs2KeysStartAt1) {
    // self and gettid of the attached thread, the first created thread's stored id and
    // its own pthread_self, the next created id, the first two keys
    EXPECT_EQ(fresh_facts, (Words{1000, 1000, 2, 2, 3, 1, 2}));
}

struct GuestCase {
    const char* function;
    Words expected;
};

// Result codes: 16 EBUSY, 110 ETIMEDOUT, 3 ESRCH.
const GuestCase guest_cases[] = {
    {"case_zero_filled_mutex", {0, 0, 0, 0}},
    // lock, lock again, other's trylock, owner's trylock, unlock x2, other's trylock,
    // unlock, other's trylock
    {"case_recursive_default_mutex", {0, 0, 16, 0, 0, 0, 16, 0, 0}},
    // other's unlock, other's trylock, unlock, other's trylock, unlock of free, trylock
    {"case_unlock_by_non_owner", {0, 16, 0, 0, 0, 0}},
    // (init result, first word) for types 1, 0, 2 and no attribute
    {"case_mutex_init_type", {0, 1, 0, 0, 0, 2, 0, 0}},
    {"case_mutex_destroy", {0, 0, 0, 0, 0, 0}},
    // destroy while another thread waits in the lock; unlock; the waiter's result
    {"case_mutex_destroy_while_waited", {0, 0, 0x77}},
    // create x2, key difference, unset, set, get, other thread (0 | own value << 16),
    // get, delete, get after delete
    {"case_keys", {0, 0, 1, 0, 0, 0x1234, 0x990000, 0x1234, 0, 0x1234}},
    // word while running, both results (the second returns after the routine: 1 << 8),
    // runs, word after, call when done, runs
    {"case_once_concurrent", {1, 0, 0x100, 1, 2, 0, 1}},
    // result, nested call's result, runs, word
    {"case_once_from_own_init", {0, 0, 1, 2}},
    // detach, join, value, join again, value, join without out, unknown id and its
    // untouched out, create without out, id gap, that thread's value, equal 5/5 and 5/6
    {"case_join", {0, 0, 0x12345678, 0, 0x12345678, 0, 3, 0xabcd, 0, 2, 8, 1, 0}},
    // init, the six words, four setters, flags, stack size, policy word, destroy
    {"case_attr", {0, 0, 0, 0x100000, 0, 0, 0, 0, 0, 0, 0, 1, 0x20000, 0, 0}},
    // init, past, held, past unnormalised, INT_MIN s, reached in the wait, waited long
    // enough, held again, signalled, flag, destroy
    {"case_timedwait", {0, 110, 16, 110, 110, 110, 1, 16, 0, 1, 0}},
    // other's trylock while the waiter holds one level, its timed-out wait, trylock after
    {"case_wait_keeps_one_level", {16, 110, 0}},
    // destroy while waited on, the waiter woken by a later signal, destroy
    {"case_cond_destroy_while_waited", {0, 0, 0}},
    // init 2, two waits at once, the third after the post, posted, destroy, post, wait
    {"case_semaphore", {0, 0, 0, 0, 1, 0, 0, 0}},
    {"case_errno_per_thread", {11, 22}},
};

TEST(PthreadGuest, EdgeCases) {
    for (const GuestCase& c : guest_cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(run(c.function, c.expected.size()), c.expected);
    }
}

TEST(PthreadGuest, EachThreadHasItsOwnBlock) {
    // three reports of {tls, word 0, word 1, pthread_self, word 2, rest zero}: the calling
    // thread, then two threads one after another
    const Words w = run("case_thread_blocks", 18);
    std::set<std::uint32_t> blocks, ids, errno_words;
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        const std::uint32_t* r = &w[6 * t];
        EXPECT_NE(r[0], 0u);
        EXPECT_EQ(r[1], r[0]);
        EXPECT_EQ(r[2], r[3]);
        EXPECT_NE(r[4], 0u);
        EXPECT_EQ(r[5], 1u);
        blocks.insert(r[0]);
        ids.insert(r[3]);
        errno_words.insert(r[4]);
    }
    EXPECT_EQ(blocks.size(), 3u);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(errno_words.size(), 3u);
    EXPECT_EQ(w[0], guest_thread_block());
    EXPECT_EQ(w[3], guest_thread_id());
    EXPECT_EQ(w[4], guest_errno_location());
}

TEST(PthreadGuest, GetattrNpGivesTheWholeGuestStack) {
    // three reports of {result, base, size, a local's address, other fields}: the calling
    // thread, then two threads one after another
    const Words w = run("case_stack_bounds", 15);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        const std::uint32_t* r = &w[5 * t];
        EXPECT_EQ(r[0], 0u);
        EXPECT_EQ(r[2], 0x100000u);
        EXPECT_GE(r[3], r[1]);
        EXPECT_LT(r[3], r[1] + r[2]);
        EXPECT_EQ(r[4], 0u);
    }
    const GuestStackRange own = guest_stack_range();
    EXPECT_EQ(w[1], own.base);
    EXPECT_EQ(w[2], own.size);
    EXPECT_NE(w[6], w[1]);
    // the second thread took the first one's stack back from the pool
    EXPECT_EQ(w[11], w[6]);
}

TEST(PthreadGuest, ShortLivedThreadsReuseOneStack) {
    // A thousand threads one after another all run on one pooled stack (with a stack of
    // their own each, about 3 500 of them would exhaust the guest space).
    const Words w = run("case_many_threads", 4, {1000});
    EXPECT_NE(w[1], 0u);
    EXPECT_EQ(w[2], 0u) << "stack bases changed between consecutive threads";
    // past 998 creations the ids leave the range of attached threads (1000 up)
    EXPECT_GE(w[3], 0x40000000u);
}

TEST(PthreadGuest, NewThreadStartsWithTheDefaultFpscr) {
    // a fresh thread's FPSCR, then that of a thread after one that set round-towards-zero
    const Words w = run("case_fpscr_of_new_thread", 2);
    EXPECT_EQ(w[0] & 0x03c00000u, guest_initial_fpscr);
    EXPECT_EQ(w[1], w[0]);
}

TEST(PthreadGuest, CreatedThreadKeepsItsIdWhenAttached) {
    // its stored id, pthread_self after guest_thread_attach, block unchanged
    const Words w = run("case_attach_keeps_id", 3);
    EXPECT_GE(w[0], 2u);
    EXPECT_TRUE(w[0] < 1000 || w[0] >= 0x40000000) << w[0];
    EXPECT_EQ(w[1], w[0]);
    EXPECT_EQ(w[2], 1u);
}

}  // namespace
