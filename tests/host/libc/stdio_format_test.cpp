// The printf and scanf families from guest code: a differential table against the host's
// own snprintf, the scanning table, the refused scan formats and the fortify forms.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/args.h"
#include "core/heap.h"
#include "core/hle.h"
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

}  // namespace

void register_stdio_imports() {
    hle_register("t_host_format", t_host_format);
}
