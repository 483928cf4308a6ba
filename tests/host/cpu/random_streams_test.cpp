// Random guest instruction streams (a fixed seed) end in the runtime's own answer: ARM
// streams interpreted (as they come, or with every instruction handed to the JIT) and on
// the JIT alone, Thumb streams on the JIT, each in a forked child. A child either returns
// or aborts right after the runtime's fatal line; nothing else may end it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/interp/interp.h"
#include "hle_support.h"
#include "support.h"

namespace {

constexpr unsigned streams_per_state = 1500;
constexpr unsigned stream_words = 8;
constexpr unsigned seconds_per_child = 5;  // a stream that loops runs until then

enum class Run { jit, interpreted, handed_over };

struct Stream {
    GuestAddr entry;  // bit 0: Thumb
    Run run;
};

// ldm r0, {r0-r12}, the random words, the return (return trap; bx lr in Thumb).
GuestAddr place(bool thumb, std::mt19937& random) {
    std::vector<std::uint32_t> words = {thumb ? 0x1FFFE890u : 0xE8901FFFu};
    for (unsigned i = 0; i < stream_words; ++i)
        words.push_back(static_cast<std::uint32_t>(random()));
    words.push_back(thumb ? 0xBF004770u : 0xEFFFFFFFu);
    return guest_arm_words(words) | (thumb ? 1 : 0);
}

// The runtime's fatal line, the last thing the child wrote but for what abort adds.
bool ends_in_fatal_line(const std::string& output) {
    const std::size_t fatal = output.rfind("ravix F ");
    return fatal != std::string::npos && (fatal == 0 || output[fatal - 1] == '\n') &&
           output.find("\nravix ", fatal) == std::string::npos;
}

TEST(RandomStreams, EndInTheRuntimesAnswer) {
    const GuestAddr fill = guest_register_fill().table;
    // What every child would otherwise translate for itself under an emulator.
    const GuestAddr warm = guest_arm_words({0xE3A00001, 0xE12FFF1E});
    call_guest(warm, nullptr, 0);
    call_guest_interp(warm, nullptr, 0);

    std::mt19937 random(25);
    std::vector<Stream> streams;
    for (unsigned i = 0; i < streams_per_state; ++i) {
        const GuestAddr arm = place(false, random);
        streams.push_back({arm, Run::jit});
        streams.push_back({arm, i % 2 ? Run::handed_over : Run::interpreted});
        streams.push_back({place(true, random), Run::jit});
    }
    std::vector<std::function<void()>> bodies;
    for (const Stream& s : streams)
        bodies.push_back([s, fill] {
            alarm(seconds_per_child);
            if (s.run == Run::jit) {
                call_guest(s.entry, &fill, 1);
                return;
            }
            interp_set_step_all(s.run == Run::handed_over);
            call_guest_interp(s.entry, &fill, 1);
        });
    const unsigned parallel = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    const std::vector<ChildResult> results = run_children(bodies, parallel);

    unsigned returned = 0, fatal = 0, translator_failures = 0, still_running = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const ChildResult& r = results[i];
        const std::uint32_t* words = reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(streams[i].entry & ~1u));
        std::string stream;
        for (unsigned w = 1; w <= stream_words; ++w)
            stream += " " + hex8(words[w]);
        SCOPED_TRACE((streams[i].entry & 1 ? "thumb" : "arm") + stream);
        if (r.exited) {
            EXPECT_EQ(r.code, 0) << r.output;
            ++returned;
        } else if (r.signal == SIGALRM) {
            ++still_running;
        } else {
            EXPECT_EQ(r.signal, SIGABRT) << r.output;
            EXPECT_TRUE(ends_in_fatal_line(r.output)) << r.output;
            ++fatal;
            translator_failures += r.output.find("JIT cannot translate guest code") != std::string::npos;
        }
    }
    std::printf("random streams: %u returned, %u fatal (%u in the translator), %u still running after %u s\n",
                returned, fatal, translator_failures, still_running, seconds_per_child);
    EXPECT_GT(returned, 0u);
    EXPECT_LT(still_running, streams.size() / 100);
}

}  // namespace
