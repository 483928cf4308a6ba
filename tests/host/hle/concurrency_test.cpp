// Threads calling handlers through thunks while another thread keeps making thunks.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "cpu_guest_code.h"
#include "hle_support.h"

namespace {

constexpr int tags = 64;

// Answers its tag in r0 and as the host errno (tag + 1).
template <int Tag>
void tagged(Cpu& cpu) {
    // The tag in r0 identifies the handler that ran. The errno is one higher so that tag 0 also
    // reports a nonzero value, since an errno of 0 leaves the guest's word unchanged.
    cpu.r(0) = Tag;
    errno = Tag + 1;
}

// A handler receives only the Cpu, so its tag has to be part of its type; this instantiates one
// function for each tag.
template <int... Tags>
constexpr std::array<HleHandler, sizeof...(Tags)> make_handlers(std::integer_sequence<int, Tags...>) {
    return {&tagged<Tags>...};
}
constexpr auto handlers = make_handlers(std::make_integer_sequence<int, tags>{});

TEST(Concurrency, CallsWhileThunksAreMade) {
    test_hle_init();
    constexpr int made = 1500, callers = 4, min_calls = 3000;
    // f(a0, a1, a2, target): blx target.
    const GuestAddr via_r3 = guest_arm_words({0xe92d4010, 0xe12fff33, 0xe8bd8010});

    // Sized in full before any thread starts, so the vector never reallocates while callers read
    // it.
    std::vector<std::pair<GuestAddr, int>> thunks(made);
    std::atomic<int> published{0};
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0}, wrong_errno{0};
    std::atomic<long> calls{0};

    // A few thunks exist before the callers start.
    for (int i = 0; i < 16; ++i)
        thunks[i] = {hle_thunk(("hle_conc_" + std::to_string(i)).c_str(), handlers[i % tags]), i % tags};
    published = 16;

    std::thread maker([&] {
        for (int i = 16; i < made; ++i) {
            const std::string name = "hle_conc_" + std::to_string(i);
            // Half of them first without a handler, which arrives with a second request.
            GuestAddr a = hle_thunk(name.c_str(), i % 2 ? nullptr : handlers[i % tags]);
            // The request without a handler comes first for odd i. Callers can't see the slot
            // until the handler has been supplied.
            if (i % 2)
                a = hle_thunk(name.c_str(), handlers[i % tags]);
            thunks[i] = {a, i % tags};
            // Published after the slot is written. The release pairs with the callers' acquire, so
            // a caller that reads limit sees complete entries from 0 to limit - 1.
            published.store(i + 1, std::memory_order_release);
        }
        done = true;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < callers; ++t)
        threads.emplace_back([&, t] {
            // The errno word belongs to the thread, so each caller has to ask for its own address.
            std::uint32_t* errno_word = host_ptr(guest_errno_location());
            std::uint32_t seed = 12345u + static_cast<std::uint32_t>(t);
            // Keeps calling for as long as thunks are being made, and for at least min_calls even
            // if the maker finishes early.
            for (long n = 0; !done || n < min_calls; ++n) {
                seed = seed * 1103515245u + 12345u;
                // With limit = 16 the usual choice is one of the newest eight, 8 to 15; about one
                // time in four it is any of 0 to 15.
                const int limit = published.load(std::memory_order_acquire);
                // Mostly the newest thunks, sometimes any.
                const int j = (seed >> 16) % 4 ? limit - 1 - static_cast<int>((seed >> 8) % 8 % limit)
                                               : static_cast<int>((seed >> 8) % limit);
                const auto [thunk, tag] = thunks[j];
                // r0 starts as 0xffffffff, which is no tag, so a call that never reached its
                // handler counts as wrong.
                const std::uint32_t args[4] = {0xffffffff, 0, 0, thunk};
                if (static_cast<std::uint32_t>(call_guest(via_r3, args, 4)) != static_cast<std::uint32_t>(tag))
                    ++wrong;
                if (*errno_word != static_cast<std::uint32_t>(tag + 1))
                    ++wrong_errno;
                ++calls;
            }
        });
    maker.join();
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrong_errno, 0);
    EXPECT_GE(calls, callers * min_calls);
    // Asking again by name, without a handler, must give the address handed out before.
    for (int i = 0; i < made; ++i)
        ASSERT_EQ(hle_thunk(("hle_conc_" + std::to_string(i)).c_str(), nullptr), thunks[i].first);
}

}  // namespace
