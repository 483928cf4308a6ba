// Time and sleep handlers on real guest calls: calendar records in a fixed host zone,
// clocks and their failures, and sleeps measured against the host's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include <unistd.h>

#include "libc_guest.h"

namespace {

// The host's TZ for the scope (tzset makes localtime_r see it), restored afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            saved_ = old, had_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

class LibcTime : public testing::Test {
protected:
    void SetUp() override { libc_test_module(); }
};

TEST_F(LibcTime, CalendarRecords) {
    ZoneScope zone("XST-1");
    run_guest_checks("libc_test_calendar");
}

TEST_F(LibcTime, ClocksAndTheirFailures) {
    run_guest_checks("libc_test_clocks");
}

TEST_F(LibcTime, TimeIsTheHostsLow32Bits) {
    const auto before = static_cast<std::uint32_t>(time(nullptr));
    const auto seen = static_cast<std::uint32_t>(call_libc_test("libc_time_now"));
    const auto after = static_cast<std::uint32_t>(time(nullptr));
    EXPECT_LE(before, seen);
    EXPECT_LE(seen, after);
}

// Nanoseconds that `sleep` takes at best of three runs, beyond the request.
std::int64_t best_overshoot_ns(std::int64_t request_ns, const std::function<void()>& sleep) {
    std::int64_t best = INT64_MAX;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        sleep();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0);
        EXPECT_GE(ns.count(), request_ns) << "woke early";
        best = std::min(best, ns.count() - request_ns);
    }
    return best;
}

// A guest sleep never ends early and oversleeps no more than the host's own sleep of the
// same length does, give or take the cost of one guest call.
TEST_F(LibcTime, SleepsAsAccurateAsTheHosts) {
    constexpr std::int64_t slack_ns = 20'000'000;
    for (std::uint32_t us : {2'000u, 20'000u}) {
        SCOPED_TRACE(us);
        const std::int64_t request = std::int64_t{us} * 1000;
        const timespec req{0, static_cast<long>(request)};
        const std::int64_t host_nanosleep = best_overshoot_ns(request, [&] { nanosleep(&req, nullptr); });
        const std::int64_t host_usleep = best_overshoot_ns(request, [&] { usleep(us); });
        const std::int64_t guest_nanosleep =
            best_overshoot_ns(request, [&] { EXPECT_EQ(call_libc_test("libc_nanosleep_us", {us}) & 0xFFFFFFFF, 0u); });
        const std::int64_t guest_usleep =
            best_overshoot_ns(request, [&] { EXPECT_EQ(call_libc_test("libc_usleep_us", {us}) & 0xFFFFFFFF, 0u); });
        EXPECT_LE(guest_nanosleep, host_nanosleep + slack_ns);
        EXPECT_LE(guest_usleep, host_usleep + slack_ns);
    }
}

}  // namespace
