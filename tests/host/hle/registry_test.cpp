// Handler and data registries, keep-existing mode, resolution and thunk making.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "cpu_guest_code.h"
#include "hle_support.h"

namespace {

void handler_a(Cpu& cpu) { cpu.r(0) = 0xA; }
void handler_b(Cpu& cpu) { cpu.r(0) = 0xB; }

// A file name in the temp directory, unique to this process.
std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "hle_" + std::to_string(getpid()) + "_" + name;
}

std::string unique_name(const char* base) {
    static int serial = 0;
    return std::string("hle_test_") + base + "_" + std::to_string(++serial);
}

std::uint32_t thunk_number(GuestAddr thunk) { return (thunk - hle_thunk_page()) / 8; }

std::vector<std::string> dump_lines() {
    const std::string path = temp_path("registry_dump.txt");
    EXPECT_TRUE(hle_dump_registries(path.c_str()));
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::remove(path.c_str());
    return lines;
}

int count_of(const std::vector<std::string>& lines, const std::string& name) {
    int n = 0;
    for (const std::string& l : lines)
        n += l == name;
    return n;
}

class Registry : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_hle_init(); }
};

// One registration of a name: a handler (a or b) or a data address (1 or 2).
enum class Reg { handler_a, handler_b, data_1, data_2 };
constexpr GuestAddr data_1 = 0x12340000, data_2 = 0x56780000;

void register_as(const std::string& name, Reg r) {
    switch (r) {
    case Reg::handler_a: hle_register(name.c_str(), handler_a); break;
    case Reg::handler_b: hle_register(name.c_str(), handler_b); break;
    case Reg::data_1: hle_register_data(name.c_str(), data_1); break;
    case Reg::data_2: hle_register_data(name.c_str(), data_2); break;
    }
}

struct RegistryCase {
    const char* what;
    Reg first;
    Reg second;
    bool second_keeps_existing;
    Reg resolves_to;
    int dump_lines;  // lines naming it: 1 per registry that holds it
};

// The second registration runs inside hle_run_keeping_existing when asked; the lambda
// has no captures, so the name travels through this slot.
std::string keep_name;
Reg keep_reg;

TEST_F(Registry, SecondRegistrationOfAName) {
    const RegistryCase cases[] = {
        {"handler twice: second wins", Reg::handler_a, Reg::handler_b, false, Reg::handler_b, 1},
        {"handler twice, keep-existing: first stays", Reg::handler_a, Reg::handler_b, true, Reg::handler_a, 1},
        {"data twice: second wins", Reg::data_1, Reg::data_2, false, Reg::data_2, 1},
        {"data twice, keep-existing: first stays", Reg::data_1, Reg::data_2, true, Reg::data_1, 1},
        {"data then handler, keep-existing: no handler", Reg::data_1, Reg::handler_b, true, Reg::data_1, 1},
        {"handler then data, keep-existing: no data", Reg::handler_a, Reg::data_2, true, Reg::handler_a, 1},
        {"data and handler: data resolves", Reg::data_1, Reg::handler_b, false, Reg::data_1, 2},
        {"handler and data: data resolves", Reg::handler_a, Reg::data_2, false, Reg::data_2, 2},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = unique_name("reg");
        register_as(name, c.first);
        if (c.second_keeps_existing) {
            keep_name = name;
            keep_reg = c.second;
            hle_run_keeping_existing([] { register_as(keep_name, keep_reg); });
        } else {
            register_as(name, c.second);
        }
        const std::uint32_t before = hle_thunk_count();
        const GuestAddr a = hle_resolve(name.c_str());
        switch (c.resolves_to) {
        case Reg::data_1: EXPECT_EQ(a, data_1); break;
        case Reg::data_2: EXPECT_EQ(a, data_2); break;
        default: {
            ASSERT_EQ(hle_thunk_count(), before + 1);
            EXPECT_EQ(hle_thunk_entry(thunk_number(a)).handler.load(),
                      c.resolves_to == Reg::handler_a ? &handler_a : &handler_b);
            const std::uint32_t none[1] = {0};
            EXPECT_EQ(static_cast<std::uint32_t>(call_guest(a, none, 1)), c.resolves_to == Reg::handler_a ? 0xAu : 0xBu);
        }
        }
        EXPECT_EQ(count_of(dump_lines(), name), c.dump_lines);
    }
}

TEST_F(Registry, KeepExistingModeStillAddsFreeNames) {
    keep_name = unique_name("fresh");
    hle_run_keeping_existing([] {
        hle_register(keep_name.c_str(), handler_a);
        hle_register_data((keep_name + "_data").c_str(), data_1);
    });
    EXPECT_NE(hle_resolve(keep_name.c_str()), 0u);
    EXPECT_EQ(hle_resolve((keep_name + "_data").c_str()), data_1);
}

TEST_F(Registry, UnknownNameResolvesToZeroAndMakesNoThunk) {
    const std::uint32_t before = hle_thunk_count();
    EXPECT_EQ(hle_resolve(unique_name("unknown").c_str()), 0u);
    EXPECT_EQ(hle_thunk_count(), before);
}

TEST_F(Registry, ResolvingAgainGivesTheSameThunk) {
    const std::string name = unique_name("again");
    hle_register(name.c_str(), handler_a);
    const GuestAddr a = hle_resolve(name.c_str());
    EXPECT_EQ(hle_resolve(name.c_str()), a);
    EXPECT_EQ(hle_thunk(name.c_str(), nullptr), a);
}

TEST_F(Registry, ThunkKeepsItsFirstHandlerAndFillsAMissingOne) {
    const std::string with = unique_name("with");
    const GuestAddr a = hle_thunk(with.c_str(), handler_a);
    EXPECT_EQ(hle_thunk(with.c_str(), handler_b), a);
    EXPECT_EQ(hle_thunk_entry(thunk_number(a)).handler.load(), &handler_a);

    const std::string without = unique_name("without");
    const GuestAddr b = hle_thunk(without.c_str(), nullptr);
    EXPECT_EQ(hle_thunk_entry(thunk_number(b)).handler.load(), nullptr);
    EXPECT_EQ(hle_thunk(without.c_str(), handler_b), b);
    EXPECT_EQ(hle_thunk_entry(thunk_number(b)).handler.load(), &handler_b);
}

TEST_F(Registry, ThunkWordsAndNumbering) {
    while (hle_thunk_count() <= 5)
        hle_thunk(unique_name("fill").c_str(), handler_a);
    const std::uint32_t* page = host_ptr(hle_thunk_page());
    EXPECT_EQ(page[40 / 4], 0xEF000005u);
    EXPECT_EQ(page[44 / 4], 0xE12FFF1Eu);
    // Slot 0 is never a thunk: SVC #0 is the raw system call.
    EXPECT_EQ(page[0], thunk_udf_word);
    EXPECT_EQ(page[1], thunk_udf_word);
    EXPECT_EQ(hle_thunk_entry(0).name, nullptr);

    const std::uint32_t n = hle_thunk_count();
    const std::string name = unique_name("words");
    const GuestAddr a = hle_thunk(name.c_str(), handler_a);
    EXPECT_EQ(a, hle_thunk_page() + 8 * n);
    EXPECT_EQ(a % 4, 0u);
    EXPECT_EQ(host_ptr(a)[0], 0xEF000000u | n);
    EXPECT_EQ(host_ptr(a)[1], 0xE12FFF1Eu);
    EXPECT_STREQ(hle_thunk_entry(n).name, name.c_str());
    // The next slot is not given out yet.
    EXPECT_EQ(host_ptr(a)[2], thunk_udf_word);
}

TEST_F(Registry, MakeThunkTakesTheRegisteredHandler) {
    const std::string name = unique_name("make_registered");
    hle_register(name.c_str(), handler_b);
    std::string log;
    GuestAddr a = 0;
    log = capture_stderr([&] { a = hle_make_thunk(name.c_str(), nullptr); });
    EXPECT_EQ(log.find("unimplemented"), std::string::npos) << log;
    EXPECT_EQ(hle_thunk_entry(thunk_number(a)).handler.load(), &handler_b);
}

TEST_F(Registry, MakeThunkOfAMissingImportLogsOnce) {
    const std::string name = unique_name("missing");
    GuestAddr a = 0, b = 0;
    const std::string first = capture_stderr([&] { a = hle_make_thunk(name.c_str(), nullptr); });
    const std::string second = capture_stderr([&] { b = hle_make_thunk(name.c_str(), nullptr); });
    EXPECT_NE(first.find("HLE: unimplemented import " + name + "\n"), std::string::npos) << first;
    EXPECT_EQ(second, "");
    EXPECT_EQ(a, b);
    EXPECT_EQ(host_ptr(a)[0], 0xEF000000u | thunk_number(a));
    EXPECT_EQ(hle_thunk_entry(thunk_number(a)).handler.load(), nullptr);
}

TEST_F(Registry, TooManyThunksIsFatal) {
    const std::uint32_t free_slots = hle_max_thunks - hle_thunk_count();
    const ChildResult r = run_child([&] {
        for (std::uint32_t i = 0; i < free_slots; ++i)
            hle_thunk(("hle_test_many_" + std::to_string(i)).c_str(), handler_a);
        std::fprintf(stderr, "made %u\n", hle_thunk_count());
        hle_thunk("hle_test_many_one_more", handler_a);
    });
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_NE(r.output.find("made 8192\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("too many HLE thunks"), std::string::npos) << r.output;
}

struct DumpCase {
    const char* what;
    std::string path;
    bool written;
};

TEST_F(Registry, DumpFile) {
    const std::string handler = unique_name("dump_handler");
    const std::string data = unique_name("dump_data");
    hle_register(handler.c_str(), handler_a);
    hle_register_data(data.c_str(), data_1);
    const DumpCase cases[] = {
        {"new file", temp_path("dump_new.txt"), true},
        {"directory that does not exist", temp_path("no_such_dir/dump.txt"), false},
    };
    for (const DumpCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(c.path.c_str());
        EXPECT_EQ(hle_dump_registries(c.path.c_str()), c.written);
        std::ifstream in(c.path, std::ios::binary);
        ASSERT_EQ(in.good(), c.written);
        if (!c.written)
            continue;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        const std::string body = "\n" + text;
        EXPECT_EQ(text.back(), '\n');
        // Handler names first, then data names.
        const std::size_t h = body.find("\n" + handler + "\n"), d = body.find("\n" + data + "\n");
        EXPECT_NE(h, std::string::npos);
        EXPECT_NE(d, std::string::npos);
        EXPECT_LT(h, d);
        EXPECT_EQ(body.find("\n\n"), std::string::npos);
        std::remove(c.path.c_str());
    }
}

TEST_F(Registry, DumpTruncatesAnExistingFile) {
    const std::string path = temp_path("dump_old.txt");
    {
        std::ofstream out(path);
        out << std::string(1 << 20, 'x');
    }
    ASSERT_TRUE(hle_dump_registries(path.c_str()));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find('x' + std::string(64, 'x')), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace
