// The data symbols and tables of the three families, from the host side, and the
// registration of every handler name of the memory, string, character and locale sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/cpu/call_guest.h"
#include "core/cpu/kuser.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "libc/stdio/guest_file.h"
#include "libc_guest.h"

namespace {

std::uint32_t word_at(GuestAddr a) {
    std::uint32_t v;
    std::memcpy(&v, guest_ptr(a), 4);
    return v;
}

class LibcData : public testing::Test {
protected:
    void SetUp() override { libc_test_module(); }
};

TEST_F(LibcData, Layouts) {
    GuestAddr ctype = word_at(hle_resolve("_ctype_"));
    ASSERT_NE(ctype, 0u);
    const auto* t = guest_ptr<const std::uint8_t>(ctype);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1 + 'A'], 0x41);
    EXPECT_EQ(t[1 + ' '], 0x88);
    EXPECT_EQ(t[1 + 0xFF], 0);

    const auto* lower = guest_ptr<const std::uint8_t>(word_at(hle_resolve("_tolower_tab_")));
    EXPECT_EQ(lower[0] | lower[1] << 8, 0xFFFF);   // -1, little-endian
    EXPECT_EQ(lower[2 * (1 + 'A')] | lower[2 * (1 + 'A') + 1] << 8, 'a');

    EXPECT_EQ(word_at(hle_resolve("__page_size")), 4096u);
    EXPECT_EQ(word_at(word_at(hle_resolve("environ"))), 0u);
    GuestAddr tz = hle_resolve("tzname");
    EXPECT_EQ(word_at(tz), word_at(tz + 4));
    EXPECT_STREQ(guest_ptr<const char>(word_at(tz)), "UTC");
    EXPECT_EQ(word_at(hle_resolve("optind")), 1u);
    EXPECT_EQ(word_at(hle_resolve("optarg")), 0u);
    EXPECT_EQ(word_at(hle_resolve("daylight")), 0u);
    EXPECT_EQ(word_at(hle_resolve("timezone")), 0u);
    EXPECT_EQ(hle_resolve("sys_siglist"), hle_resolve("sys_signame"));
    EXPECT_NE(hle_resolve("__dso_handle"), 0u);

    // The guest sees the same addresses through its relocations.
    const char* names[] = {"__page_size", "environ", "tzname", "sys_siglist", "optind", "__stack_chk_guard"};
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<GuestAddr>(call_libc_test("libc_data_address", {i})), hle_resolve(names[i])) << names[i];
}

// The stream words hold the addresses of the three records of __sF, which the stdio
// family registers before the extras family runs.
TEST_F(LibcData, StreamWords) {
    GuestAddr sf = hle_resolve("__sF");
    ASSERT_NE(sf, 0u);
    EXPECT_EQ(sf, stdio_sf_base());
    EXPECT_EQ(word_at(hle_resolve("stdin")), sf);
    EXPECT_EQ(word_at(hle_resolve("stdout")), sf + 84);
    EXPECT_EQ(word_at(hle_resolve("stderr")), sf + 168);
}

TEST_F(LibcData, HErrnoSameOnEveryThread) {
    auto here = static_cast<GuestAddr>(call_libc_test("libc_h_errno_address"));
    GuestAddr there = 0;
    std::thread other([&] { there = static_cast<GuestAddr>(call_libc_test("libc_h_errno_address")); });
    other.join();
    EXPECT_NE(here, 0u);
    EXPECT_EQ(there, here);
    EXPECT_EQ(word_at(here), 0u);
}

// The canary stays fixed in the process; RAVIX_LIBC_PRINT_CANARY makes it print it for
// the test below, which compares two processes.
TEST_F(LibcData, StackGuardFixedInProcess) {
    GuestAddr word = hle_resolve("__stack_chk_guard");
    ASSERT_NE(word, 0u);
    auto seen = static_cast<std::uint32_t>(call_libc_test("libc_stack_guard"));
    EXPECT_EQ(seen, word_at(word));
    EXPECT_EQ(static_cast<std::uint32_t>(call_libc_test("libc_stack_guard")), seen);
    if (std::getenv("RAVIX_LIBC_PRINT_CANARY"))
        std::printf("canary=%08x\n", seen);
}

std::uint32_t canary_of_child() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return 0;
    exe[n] = 0;
    std::string cmd = std::string("RAVIX_LIBC_PRINT_CANARY=1 '") + exe +
                      "' --gtest_filter=LibcData.StackGuardFixedInProcess 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return 0;
    std::uint32_t v = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "canary=%x", &v) == 1)
            break;
    pclose(f);
    return v;
}

TEST_F(LibcData, StackGuardRandomPerProcess) {
    std::uint32_t a = canary_of_child(), b = canary_of_child();
    if (a == 0 && b == 0)
        GTEST_SKIP() << "the test binary cannot be run again here";
    std::uint32_t mine = word_at(hle_resolve("__stack_chk_guard"));
    // Three independent 32-bit random values: a collision is a 1 in 2^31 event.
    EXPECT_NE(a, b);
    EXPECT_NE(a, mine);
    EXPECT_NE(b, mine);
}

// Every handler name of the memory, string, character and locale sets, and __get_h_errno.
const char* const handler_names[] = {
    "malloc", "calloc", "realloc", "free", "_ZdlPv", "_ZdaPv", "_Znwj", "_Znaj", "memalign", "strdup", "memcpy",
    "memmove", "memset", "memcmp", "memchr", "memmem", "__aeabi_memcpy", "__aeabi_memcpy4", "__aeabi_memcpy8",
    "__aeabi_memmove", "__aeabi_memmove4", "__aeabi_memset", "__aeabi_memset4", "__aeabi_memset8", "__aeabi_memclr",
    "__aeabi_memclr4", "__aeabi_memclr8", "strlen", "strcmp", "strncmp", "strncasecmp", "strcasecmp", "strcpy",
    "strncpy", "strcat", "strchr", "strrchr", "strstr", "strcoll", "strxfrm", "strerror", "strtol", "strtoul",
    "strtod", "strtof", "atoi", "atof", "isalnum", "isalpha", "isprint", "isspace", "isdigit", "tolower", "toupper",
    "towlower", "towupper", "wctype", "iswctype", "btowc", "wctob", "mbrtowc", "wcrtomb", "wcslen", "wcscoll",
    "wcsxfrm", "wmemchr", "wmemcmp", "wmemcpy", "wmemmove", "wmemset", "wcsftime", "setlocale",
    // extras
    "__get_h_errno", "stpcpy", "strpbrk", "strncat", "strnlen", "strlcpy", "strcspn", "strspn", "strsignal", "bcopy",
    "basename", "strtok", "strerror_r", "atol", "atoll", "strtoll", "strtoull", "strtoimax", "strtoumax",
    "strtoll_l", "strtoull_l", "strtold_l", "strtold", "__memcpy_chk", "__memmove_chk", "__memset_chk",
    "__strlen_chk", "__strchr_chk", "__strcpy_chk", "__read_chk", "__open_2", "__FD_SET_chk", "__FD_ISSET_chk",
    "__aeabi_memmove8", "isblank", "islower", "isupper", "isxdigit", "iscntrl", "ispunct", "isgraph", "iswalpha",
    "iswdigit", "iswspace", "iswcntrl", "iswlower", "iswupper", "iswprint", "iswpunct", "iswxdigit", "iswalnum",
    "iswblank", "iswgraph", "mbrlen", "mbtowc", "mbsrtowcs", "mbsnrtowcs", "wcsnrtombs", "wcstol", "wcstoul",
    "wcstoll", "wcstoull", "wcstod", "wcstof", "swprintf", "newlocale", "uselocale", "freelocale", "localeconv",
};

TEST_F(LibcData, HandlerNamesRegistered) {
    EXPECT_EQ(sizeof handler_names / sizeof handler_names[0], 72u + 69u);
    for (const char* name : handler_names)
        EXPECT_NE(hle_resolve(name), 0u) << name;
}

// __kuser_cmpxchg64 has a thunk of its own, which the kernel user-helper page jumps to,
// but no registry entry.
TEST_F(LibcData, KuserThunk) {
    GuestAddr thunk = kuser_code_word(0xffff0f64);
    ASSERT_NE(thunk, 0u);
    EXPECT_EQ(hle_thunk("__kuser_cmpxchg64", nullptr), thunk);
    EXPECT_EQ(word_at(thunk) & 0xFFF00000u, 0xEF000000u);   // SVC #n
    EXPECT_EQ(hle_resolve("__kuser_cmpxchg64"), 0u);
}

}  // namespace
