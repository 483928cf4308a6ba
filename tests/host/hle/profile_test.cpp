// The profile report over real timed handler calls (in child processes, since the
// totals are never reset).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "hle_support.h"

namespace {

class Profile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_hle_init(); }
};

std::uint64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

// Busy for r0 microseconds.
void spin(Cpu& cpu) {
    const std::uint64_t end = now_ns() + cpu.r(0) * 1000ull;
    while (now_ns() < end) {
    }
}

void call_with(GuestAddr thunk, std::uint32_t r0) {
    const std::uint32_t args[6] = {r0, 0, 0, 0, 0, 0};
    call_guest(guest_call6(thunk), args, 6);
}

// The messages of the PROF lines, in order.
std::vector<std::string> prof_lines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (std::size_t p = line.find("PROF "); p != std::string::npos)
            lines.push_back(line.substr(p));
    return lines;
}

struct Row {
    std::string name;
    double ms = 0;
    unsigned long long calls = 0;
};

// Parses a report row and checks that it is exactly in the report's format.
Row parse_row(const std::string& line) {
    Row r;
    char name[256];
    EXPECT_EQ(std::sscanf(line.c_str(), "PROF   %255s %lf ms %llu calls", name, &r.ms, &r.calls), 3) << line;
    r.name = name;
    char again[512];
    std::snprintf(again, sizeof again, "PROF   %-40s %8.2f ms %8llu calls", name, r.ms, r.calls);
    EXPECT_EQ(line, again);
    return r;
}

const std::regex header(
    R"(PROF ([^:]*): jit compile [0-9]+\.[0-9] ms in ([0-9]+) blocks \(([0-9]+) insns, 0 unique\), hle\(top-level\) ([0-9]+\.[0-9]) ms)");

TEST_F(Profile, ReportListsTheLongest25CalledThunks) {
    constexpr int called = 30, spacing_us = 1000;
    std::vector<std::string> names;
    std::vector<GuestAddr> thunks;
    for (int i = 0; i < called + 2; ++i) {
        names.push_back("hle_prof_" + std::to_string(i));
        thunks.push_back(hle_thunk(names.back().c_str(), spin));
    }
    const ChildResult r = run_child([&] {
        hle_set_profiling(true);
        // Called in a shuffled order, so the report's order comes from the totals.
        for (int k = 0; k < called; ++k) {
            const int i = (k * 7) % called;
            call_with(thunks[i], (i + 1) * spacing_us);
        }
        hle_prof_report("libunit.so");
        // The table as the report saw it.
        for (GuestAddr t : thunks) {
            const std::uint32_t n = (t - hle_thunk_page()) / 8;
            std::fprintf(stderr, "TOTAL %u %llu %llu\n", n,
                         static_cast<unsigned long long>(hle_thunk_entry(n).total_ns.load()),
                         static_cast<unsigned long long>(hle_thunk_entry(n).calls.load()));
        }
    });
    ASSERT_TRUE(r.exited && r.code == 0) << r.output;

    struct Total {
        std::uint64_t ns;
        std::uint32_t number;
        std::string name;
    };
    std::vector<Total> totals;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        unsigned n;
        unsigned long long ns, calls;
        if (std::sscanf(line.c_str(), "TOTAL %u %llu %llu", &n, &ns, &calls) != 3)
            continue;
        const int i = static_cast<int>(totals.size());
        EXPECT_EQ(calls, i < called ? 1u : 0u) << names[i];
        if (i < called) {
            EXPECT_GE(ns, (i + 1) * spacing_us * 1000ull) << names[i];
            totals.push_back({ns, n, names[i]});
        } else {
            totals.push_back({0, n, names[i]});
        }
    }
    ASSERT_EQ(totals.size(), names.size());
    totals.resize(called);  // the never-called ones are not listed
    std::sort(totals.begin(), totals.end(), [](const Total& a, const Total& b) {
        return a.ns != b.ns ? a.ns > b.ns : a.number > b.number;
    });

    const std::vector<std::string> lines = prof_lines(r.output);
    ASSERT_EQ(lines.size(), 26u) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, header)) << lines[0];
    EXPECT_EQ(m[1], "libunit.so");
    EXPECT_GT(std::stoull(m[2]), 0u);
    EXPECT_GE(std::stoull(m[3]), std::stoull(m[2]));
    std::uint64_t all_ns = 0;
    for (const Total& t : totals)
        all_ns += t.ns;
    EXPECT_NEAR(std::stod(m[4]), all_ns / 1e6, 0.051);

    for (int k = 0; k < 25; ++k) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "PROF   %-40s %8.2f ms %8llu calls", totals[k].name.c_str(),
                      totals[k].ns / 1e6, 1ull);
        EXPECT_EQ(lines[k + 1], expected);
    }
    for (int i = called; i < called + 2; ++i)
        EXPECT_EQ(r.output.find(names[i] + " "), std::string::npos) << "never called: " << names[i];
}

GuestAddr inner_thunk = 0;
// Busy for 2 ms, then calls guest code that calls inner_thunk (busy for 3 ms).
void outer_handler(Cpu& cpu) {
    cpu.r(0) = 2000;
    spin(cpu);
    call_with(inner_thunk, 3000);
}

TEST_F(Profile, NestedHandlerTimeCountsInTheOuterOneAndOnceAtTopLevel) {
    const std::string outer_name = "hle_prof_outer", inner_name = "hle_prof_inner";
    inner_thunk = hle_thunk(inner_name.c_str(), spin);
    const GuestAddr outer = hle_thunk(outer_name.c_str(), outer_handler);
    const ChildResult r = run_child([&] {
        hle_set_profiling(true);
        call_with(outer, 0);
        hle_prof_report("nested");
        hle_prof_report("again");
    });
    ASSERT_TRUE(r.exited && r.code == 0) << r.output;
    const std::vector<std::string> lines = prof_lines(r.output);
    ASSERT_EQ(lines.size(), 6u) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, header)) << lines[0];
    const double top_level = std::stod(m[4]);
    const Row first = parse_row(lines[1]), second = parse_row(lines[2]);
    EXPECT_EQ(first.name, outer_name);
    EXPECT_EQ(second.name, inner_name);
    EXPECT_GE(first.ms, 5.0);
    EXPECT_GE(second.ms, 3.0);
    EXPECT_LT(second.ms, first.ms);
    // Only the outer call counts at top level.
    EXPECT_GE(top_level, first.ms - 0.1);
    EXPECT_LT(top_level, first.ms + second.ms - 1.0);
    // Totals are never reset: the second report repeats the first.
    ASSERT_TRUE(std::regex_match(lines[3], m, header)) << lines[3];
    EXPECT_EQ(m[1], "again");
    EXPECT_EQ(lines[4], lines[1]);
    EXPECT_EQ(lines[5], lines[2]);
}

TEST_F(Profile, ReportDoesNothingWithProfilingOff) {
    const ChildResult r = run_child([] {
        hle_set_profiling(false);
        hle_prof_report("off");
    });
    EXPECT_TRUE(r.exited && r.code == 0);
    EXPECT_EQ(r.output, "");
}

}  // namespace
