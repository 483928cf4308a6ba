// The printf and scanf families from guest code: a differential table against the host's
// own snprintf, the scanning table, the refused scan formats, the fortify forms and large
// texts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "libc/stdio/guest_file.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "libc_guest.h"

namespace {

// Value kinds of the guest's table (stdio_format_tests.c).
enum Kind { k_none, k_int, k_ll, k_dbl, k_str, k_int_int, k_int_str, k_int_ll, k_int_int_dbl, k_int_dbl, k_wstr, k_ptr, k_int_ptr };

// The guest's struct fmt_values: i0, i1, ll, d, s at these offsets.
struct GuestValues {
    std::int32_t i0, i1;
    long long ll;
    double d;
    std::uint32_t s;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
int host_format(char* out, std::size_t size, const char* f, int kind, const GuestValues& v) {
    const char* s = guest_ptr<const char>(v.s);
    void* p = reinterpret_cast<void*>(std::uintptr_t{v.s});
    switch (kind) {
    case k_none: return std::snprintf(out, size, f);
    case k_int: return std::snprintf(out, size, f, v.i0);
    case k_ll: return std::snprintf(out, size, f, v.ll);
    case k_dbl: return std::snprintf(out, size, f, v.d);
    case k_str: return std::snprintf(out, size, f, s);
    case k_int_int: return std::snprintf(out, size, f, v.i0, v.i1);
    case k_int_str: return std::snprintf(out, size, f, v.i0, s);
    case k_int_ll: return std::snprintf(out, size, f, v.i0, v.ll);
    case k_int_int_dbl: return std::snprintf(out, size, f, v.i0, v.i1, v.d);
    case k_int_dbl: return std::snprintf(out, size, f, v.i0, v.d);
    case k_ptr: return std::snprintf(out, size, f, p);
    case k_int_ptr: return std::snprintf(out, size, f, v.i0, p);
    default: ADD_FAILURE() << "kind " << kind; return -1;
    }
}
#pragma GCC diagnostic pop

// t_host_format(out, size, format, kind, values): the host's text of the same values.
void t_host_format(Cpu& cpu) {
    GuestValues v;
    std::memcpy(&v, arg_ptr(cpu, 4), sizeof v);
    set_result(cpu, static_cast<std::uint32_t>(
                        host_format(arg_ptr<char>(cpu, 0), arg_word(cpu, 1), arg_ptr<const char>(cpu, 2), arg_int(cpu, 3), v)));
}

class StdioFormat : public testing::Test {
protected:
    void SetUp() override { libc_test_module(); }
};

TEST_F(StdioFormat, AgainstHost) { run_guest_checks("stdio_format_tests"); }
TEST_F(StdioFormat, VaListAlignment) { run_guest_checks("stdio_va_list_alignment"); }
TEST_F(StdioFormat, SizesCountsAndCopies) { run_guest_checks("stdio_format_sizes"); }
TEST_F(StdioFormat, ScanStores) { run_guest_checks("stdio_scan_stores"); }
TEST_F(StdioFormat, ScanForms) { run_guest_checks("stdio_scan_forms"); }

TEST_F(StdioFormat, ScanRefusals) {
    const std::string log = capture_stderr([] { run_guest_checks("stdio_scan_refusals"); });
    const char* reasons[] = {"more than 24 conversions", "allocating %m conversion", "allocating %m conversion",
                             "allocating %m conversion", "positional argument"};
    std::size_t found = 0;
    for (const std::string& line : log_messages(log))
        if (line.rfind("HLE: sscanf format \"", 0) == 0 && found < std::size(reasons) &&
            line.size() >= std::strlen(reasons[found]) &&
            line.compare(line.size() - std::strlen(reasons[found]), std::string::npos, reasons[found]) == 0)
            ++found;
    EXPECT_EQ(found, std::size(reasons)) << log;
}

// The fortify forms: "%s" of the text into a 64-byte guest area with a size and an object
// size; a text that would pass the object's end stops the process.
struct ChkCase {
    int which;             // 0 __vsprintf_chk, 1 __vsnprintf_chk
    std::uint32_t size;    // __vsnprintf_chk's size
    std::uint32_t object;  // the object size
    const char* text;
    const char* fatal;     // the fatal line, or null
};

TEST_F(StdioFormat, FortifyForms) {
    const ChkCase cases[] = {
        {0, 0, 8, "1234567", nullptr},
        {0, 0, 0xFFFFFFFF, "a text longer than any object", nullptr},
        {0, 0, 8, "12345678", "__vsprintf_chk: prevented 9-byte write into 8-byte buffer"},
        {0, 0, 0, "", "__vsprintf_chk: prevented 1-byte write into 0-byte buffer"},
        {1, 8, 8, "a text longer than the object", nullptr},
        {1, 4, 8, "12345678", nullptr},
        {1, 0, 0, "abc", nullptr},
        {1, 64, 0xFFFFFFFF, "abc", nullptr},
        {1, 9, 8, "1234567", nullptr},
        {1, 9, 8, "12345678", "__vsnprintf_chk: prevented 9-byte write into 8-byte buffer"},
        {1, 64, 4, "a longer text", "__vsnprintf_chk: prevented 14-byte write into 4-byte buffer"},
    };
    for (const ChkCase& c : cases) {
        SCOPED_TRACE(std::string(c.which ? "__vsnprintf_chk " : "__vsprintf_chk ") + c.text);
        GuestAddr text = guest_strdup(c.text);
        auto call = [&] {
            return static_cast<std::int32_t>(call_libc_test("stdio_chk_call", {static_cast<std::uint32_t>(c.which), c.size, c.object, text}));
        };
        if (c.fatal) {
            const ChildResult r = run_child([&] { call(); });
            EXPECT_EQ(r.signal, SIGABRT) << r.output;
            EXPECT_NE(r.output.find(std::string(c.fatal) + "\n"), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(call(), static_cast<std::int32_t>(std::strlen(c.text)));
            const char* area = guest_ptr<const char>(libc_test_symbol("stdio_chk_area"));
            std::string want = c.which == 0 ? c.text : std::string(c.text).substr(0, c.size ? c.size - 1 : 0);
            if (c.which == 0 || c.size != 0) {
                EXPECT_EQ(std::string(area), want);
            }
            // Nothing past what the call may write.
            std::size_t written = c.which == 0 ? want.size() + 1 : c.size ? want.size() + 1 : 0;
            EXPECT_EQ(area[written], 'x');
        }
        guest_free(text);
    }
}

// Large widths and precisions, one guest call each (stdio_large_call) in a child: the
// answer, the guest errno, the bytes the call writes (and none after them), and the host's
// peak memory (VmHWM, reset before the call) around the call. The guest buffer of the
// cut forms and of sprintf is touched before, so that only memory the host takes for
// itself shows.
enum LargeForm { l_snprintf, l_vsnprintf, l_vsnprintf_chk, l_sprintf, l_asprintf, l_fprintf, l_log };

struct LargeCase {
    int form;
    const char* format;
    int kind;              // 0 an int, 1 a double, 2 a string
    std::uint64_t value;   // the int or the double's bits
    const char* string;    // kind 2
    std::uint32_t size;    // the cut forms' size; sprintf's buffer; fprintf: 0 /dev/null, else a file read back
    std::int32_t answer;
    int error;             // the guest errno after the call
    // The text: lead copies of lead_char, the body, trail copies of trail_char.
    char lead_char;
    std::uint64_t lead;
    const char* body;
    char trail_char;
    std::uint64_t trail;
    std::uint32_t peak_mb;  // the most the host's peak may grow
};

constexpr std::uint64_t m400 = 400000000;
constexpr std::uint32_t m64 = 64u << 20;
constexpr std::uint64_t bits_1_5 = std::bit_cast<std::uint64_t>(1.5);
constexpr std::size_t log_kept = 4068;

char expected_at(const LargeCase& c, std::uint64_t i) {
    const std::uint64_t body = std::strlen(c.body);
    return i < c.lead ? c.lead_char : i < c.lead + body ? c.body[i - c.lead] : c.trail_char;
}

std::uint64_t text_length(const LargeCase& c) { return c.lead + std::strlen(c.body) + c.trail; }

// The first n bytes of the text: empty when they match, else where they do not.
std::string mismatch(const LargeCase& c, const char* got, std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i)
        if (got[i] != expected_at(c, i))
            return "byte " + std::to_string(i) + " is " + std::to_string(got[i]) + "\n";
    return "";
}

long peak_kb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::atol(line + 6);
    if (f)
        std::fclose(f);
    return kb;
}

void reset_peak() {
    const int fd = open("/proc/self/clear_refs", O_WRONLY);
    if (fd >= 0 && write(fd, "5", 1) != 1)
        std::perror("clear_refs");
    if (fd >= 0)
        close(fd);
}

// Child body: the call and every check but the log's; problems go to stderr, exit 1.
void large_child(const LargeCase& c) {
    const bool cut = c.form <= l_vsnprintf_chk;
    const std::uint32_t area = cut || c.form == l_sprintf ? std::max(c.size + 2, 64u) : 64;
    const GuestAddr buffer = guest_alloc_pages(area);
    std::memset(guest_ptr(buffer), 'x', area);
    FILE* file = nullptr;
    GuestAddr to = buffer;
    if (c.form == l_fprintf) {
        file = c.size ? std::tmpfile() : std::fopen("/dev/null", "w");
        to = guest_file_register(file);
    }
    const std::uint32_t lo = c.kind == 2 ? guest_strdup(c.string) : static_cast<std::uint32_t>(c.value);
    const auto hi = static_cast<std::uint32_t>(c.value >> 32);
    reset_peak();
    const long before = peak_kb();
    const auto r = static_cast<std::int32_t>(call_libc_test(
        "stdio_large_call", {static_cast<std::uint32_t>(c.form), guest_strdup(c.format), static_cast<std::uint32_t>(c.kind),
                             lo, hi, to, c.size}));
    const long grown_kb = peak_kb() - before;
    std::string problems;
    if (r != c.answer)
        problems += "answer " + std::to_string(r) + "\n";
    const int error = *guest_ptr<int>(libc_test_symbol("stdio_large_errno"));
    if (error != c.error)
        problems += "errno " + std::to_string(error) + "\n";
    if (before < 0 || grown_kb > static_cast<long>(c.peak_mb) * 1024)
        problems += "peak grew by " + std::to_string(grown_kb) + " KB\n";
    if (c.answer >= 0 && c.form != l_log && text_length(c) != static_cast<std::uint64_t>(c.answer))
        problems += "the table's text is not the answer's length\n";
    const std::uint64_t length = text_length(c);
    const char* area_bytes = guest_ptr<const char>(buffer);
    if (cut) {
        const std::uint64_t kept = c.size ? std::min<std::uint64_t>(length, c.size - 1) : 0;
        problems += mismatch(c, area_bytes, kept);
        if (c.size && area_bytes[kept] != 0)
            problems += "no zero byte\n";
        if (area_bytes[kept + (c.size ? 1 : 0)] != 'x')
            problems += "written past the kept bytes\n";
    } else if (c.form == l_sprintf) {
        problems += mismatch(c, area_bytes, length);
        if (area_bytes[length] != 0 || area_bytes[length + 1] != 'x')
            problems += "no zero byte, or written past it\n";
    } else if (c.form == l_asprintf) {
        const GuestAddr copy = *guest_ptr<GuestAddr>(buffer);
        problems += copy ? mismatch(c, guest_ptr<const char>(copy), length) : "no copy\n";
        if (copy && guest_ptr<const char>(copy)[length] != 0)
            problems += "no zero byte\n";
    } else if (c.form == l_fprintf && c.size) {
        std::fflush(file);
        std::string got(length + 1, '?');
        std::rewind(file);
        got.resize(std::fread(got.data(), 1, got.size(), file));
        problems += got.size() == length ? mismatch(c, got.data(), length) : "file has " + std::to_string(got.size()) + " bytes\n";
    }
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(problems.empty() ? 0 : 1);
}

TEST_F(StdioFormat, LargeTextsKeepTheirAnswerAndCostTheHostNothing) {
    const LargeCase cases[] = {
        {l_snprintf, "%400000000s", 2, 0, "x", 8, 400000000, 0, ' ', m400 - 1, "x", ' ', 0, 16},
        {l_snprintf, "%-400000000s", 2, 0, "abc", 16, 400000000, 0, ' ', 0, "abc", ' ', m400 - 3, 16},
        {l_snprintf, "%400000000.3s", 2, 0, "abcdef", 16, 400000000, 0, ' ', m400 - 3, "abc", ' ', 0, 16},
        {l_snprintf, "%400000000ls", 2, 0, "w\0\0\0\0\0\0", 8, 400000000, 0, ' ', m400 - 1, "w", ' ', 0, 16},
        // Numeric conversions keep their first 511 bytes.
        {l_snprintf, "%400000000d", 0, 1, nullptr, 8, 511, 0, ' ', 511, "", ' ', 0, 16},
        {l_snprintf, "%-400000000d", 0, 0xFFFFFFF4u, nullptr, 8, 511, 0, ' ', 0, "-12", ' ', 508, 16},
        {l_snprintf, "%.400000000d", 0, 5, nullptr, 8, 511, 0, '0', 511, "", ' ', 0, 16},
        {l_snprintf, "%400000000c", 0, 'x', nullptr, 8, 511, 0, ' ', 511, "", ' ', 0, 16},
        {l_snprintf, "%-400000000c", 0, 'x', nullptr, 8, 511, 0, ' ', 0, "x", ' ', 510, 16},
        {l_snprintf, "%.400000000f", 1, bits_1_5, nullptr, 8, 511, 0, ' ', 0, "1.5", '0', 508, 16},
        {l_snprintf, "%400000000.2f", 1, bits_1_5, nullptr, 8, 511, 0, ' ', 511, "", ' ', 0, 16},
        {l_snprintf, "%400000000p", 0, 0x10, nullptr, 8, 511, 0, ' ', 511, "", ' ', 0, 16},
        // Lengths near and beyond INT_MAX: a conversion that does not fit an int gives
        // nothing, a whole text that does not fit gives -1; both with EOVERFLOW.
        {l_snprintf, "%2147483647d", 0, 1, nullptr, 8, 511, 0, ' ', 511, "", ' ', 0, 16},
        {l_snprintf, "%2147483647s", 2, 0, "x", 8, 2147483647, 0, ' ', 2147483646, "x", ' ', 0, 16},
        {l_snprintf, "%2147483648d", 0, 1, nullptr, 8, 0, EOVERFLOW, ' ', 0, "", ' ', 0, 16},
        {l_snprintf, "%.2147483647f", 1, bits_1_5, nullptr, 8, 0, EOVERFLOW, ' ', 0, "", ' ', 0, 16},
        {l_snprintf, "%2147483647s%2147483647s", 2, 0, "x", 8, -1, EOVERFLOW, ' ', 2147483646, "x", ' ', 0, 16},
        {l_snprintf, "%400000000s", 2, 0, "x", 0, 400000000, 0, ' ', m400 - 1, "x", ' ', 0, 16},
        {l_vsnprintf, "%400000000s", 2, 0, "x", 8, 400000000, 0, ' ', m400 - 1, "x", ' ', 0, 16},
        {l_vsnprintf_chk, "%-400000000s", 2, 0, "ab", 8, 400000000, 0, ' ', 0, "ab", ' ', m400 - 2, 16},
        // Past the first 1024 bytes the text goes on in the guest buffer itself.
        {l_snprintf, "%-3000s", 2, 0, "ab", 2000, 3000, 0, ' ', 0, "ab", ' ', 2998, 16},
        {l_vsnprintf_chk, "%3000s", 2, 0, "ab", 1500, 3000, 0, ' ', 2998, "ab", ' ', 0, 16},
        // The whole text goes into guest memory, and only there.
        {l_sprintf, "%67108864s", 2, 0, "x", m64, m64, 0, ' ', m64 - 1, "x", ' ', 0, 16},
        {l_sprintf, "%-3000s", 2, 0, "ab", 3000, 3000, 0, ' ', 0, "ab", ' ', 2998, 16},
        {l_asprintf, "%67108864s", 2, 0, "x", 0, m64, 0, ' ', m64 - 1, "x", ' ', 0, 64 + 16},
        {l_asprintf, "%-3000s", 2, 0, "ab", 0, 3000, 0, ' ', 0, "ab", ' ', 2998, 16},
        {l_fprintf, "%400000000s", 2, 0, "x", 0, 400000000, 0, ' ', m400 - 1, "x", ' ', 0, 16},
        {l_fprintf, "%-3000s", 2, 0, "ab", 1, 3000, 0, ' ', 0, "ab", ' ', 2998, 16},
        // A log line keeps its first 4068 bytes.
        {l_log, "%400000000s", 2, 0, "x", 0, 0, 0, ' ', m400 - 1, "x", ' ', 0, 16},
        {l_log, "%-5000s", 2, 0, "abc", 0, 0, 0, ' ', 0, "abc", ' ', 4997, 16},
    };
    for (const LargeCase& c : cases) {
        SCOPED_TRACE(std::string("form ") + std::to_string(c.form) + " " + c.format);
        const ChildResult r = run_child([&] { large_child(c); });
        EXPECT_TRUE(r.exited && r.code == 0) << r.output.substr(0, 2000);
        if (c.form == l_log) {
            std::string line(log_kept, '?');
            for (std::size_t i = 0; i < log_kept; ++i)
                line[i] = expected_at(c, i);
            EXPECT_NE(r.output.find(line + "\n"), std::string::npos) << r.output.size();
        }
    }
}

}  // namespace

void register_stdio_imports() {
    hle_register("t_host_format", t_host_format);
}
