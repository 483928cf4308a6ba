// The table-driven guest test functions of libctest. Those whose answers could depend on
// a locale run under the "C" process locale and under a comma-decimal one.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/cpu/call_guest.h"
#include "libc_guest.h"

namespace {

class LibcGuest : public testing::Test {
protected:
    void SetUp() override { libc_test_module(); }
};

TEST_F(LibcGuest, Heap) { run_guest_checks("libc_test_heap"); }
TEST_F(LibcGuest, Memory) { run_guest_checks("libc_test_memory"); }
TEST_F(LibcGuest, Strtok) { run_guest_checks("libc_test_strtok"); }
TEST_F(LibcGuest, CtypeTables) { run_guest_checks("libc_test_ctype_tables"); }
TEST_F(LibcGuest, DataSymbols) { run_guest_checks("libc_test_data"); }
TEST_F(LibcGuest, KuserCmpxchg64) { run_guest_checks("libc_test_kuser"); }

TEST_F(LibcGuest, FortifyAndErrno) {
    run_guest_checks("libc_test_fortify");
    auto* fds = reinterpret_cast<int*>(static_cast<std::uintptr_t>(libc_test_symbol("libc_opened_fds")));
    for (int i = 0; i < 2; ++i) {
        if (fds[i] > 2) {
            EXPECT_EQ(close(fds[i]), 0);
        }
    }
}

// strtok's position is one for the process: a scan begun on one call continues on the next,
// also from another thread.
TEST_F(LibcGuest, StrtokSharedAcrossThreads) {
    auto token = [](const char* fn) {
        auto a = static_cast<std::uint32_t>(call_libc_test(fn));
        return a ? std::string(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(a))) : std::string("<null>");
    };
    EXPECT_EQ(token("libc_strtok_start"), "left");
    std::string second;
    std::thread other([&] { second = token("libc_strtok_next"); });
    other.join();
    EXPECT_EQ(second, "right");
    EXPECT_EQ(token("libc_strtok_next"), "<null>");
}

class LibcGuestLocale : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        libc_test_module();
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << "locale " << GetParam() << " is not installed";
        if (std::strcmp(GetParam(), "C") != 0) {
            // The process really reads numbers with a comma now.
            ASSERT_STREQ(std::localeconv()->decimal_point, ",");
            ASSERT_EQ(std::strtod("3,5", nullptr), 3.5);
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(LibcGuestLocale, String) { run_guest_checks("libc_test_string"); }
TEST_P(LibcGuestLocale, Convert) { run_guest_checks("libc_test_convert"); }
TEST_P(LibcGuestLocale, WideConvert) { run_guest_checks("libc_test_wide_convert"); }
TEST_P(LibcGuestLocale, Ctype) { run_guest_checks("libc_test_ctype"); }
TEST_P(LibcGuestLocale, Wctype) { run_guest_checks("libc_test_wctype"); }
TEST_P(LibcGuestLocale, WideStrings) { run_guest_checks("libc_test_wide_strings"); }
TEST_P(LibcGuestLocale, Multibyte) { run_guest_checks("libc_test_multibyte"); }
TEST_P(LibcGuestLocale, MultibyteStrings) { run_guest_checks("libc_test_mbstrings"); }
TEST_P(LibcGuestLocale, Locale) { run_guest_checks("libc_test_locale"); }

INSTANTIATE_TEST_SUITE_P(ProcessLocale, LibcGuestLocale, testing::Values("C", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::strcmp(info.param, "C") == 0 ? std::string("C") : std::string("de_DE");
                         });

}  // namespace
