// Guest FILE streams on real files, the standard streams in the process's output, the
// guest's Android log calls and the per-thread look-up cache.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "libc/stdio/guest_file.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "libc_guest.h"

namespace {

// r0 of a libctest function.
std::uint32_t call_word(const char* name, std::initializer_list<std::uint32_t> args) {
    return static_cast<std::uint32_t>(call_libc_test(name, args));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class StdioStream : public testing::Test {
protected:
    void SetUp() override {
        libc_test_module();
        char pattern[] = "/tmp/ravix-stdio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        guest_dir_ = guest_strdup(dir_.c_str());
    }
    void TearDown() override {
        guest_free(guest_dir_);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // A guest copy of a path in the test directory (freed with the fixture's strings).
    GuestAddr guest_path(const char* name) {
        paths_.push_back(dir_ + "/" + name);
        return guest_strdup(paths_.back().c_str());
    }
    GuestAddr open_stream(GuestAddr path, const char* mode) {
        GuestAddr m = guest_strdup(mode);
        GuestAddr f = call_word("stdio_open", {path, m});
        guest_free(m);
        return f;
    }

    std::string dir_;
    GuestAddr guest_dir_ = 0;
    std::vector<std::string> paths_;
};

TEST_F(StdioStream, Modes) { run_guest_checks("stdio_stream_modes", {guest_dir_}); }
TEST_F(StdioStream, Calls) { run_guest_checks("stdio_stream_calls", {guest_dir_}); }
TEST_F(StdioStream, UnknownRecords) { run_guest_checks("stdio_stream_unknown", {guest_dir_}); }
TEST_F(StdioStream, CpuinfoWhateverTheMode) { run_guest_checks("stdio_stream_cpuinfo"); }
TEST_F(StdioStream, TmpfileAndFdopen) { run_guest_checks("stdio_stream_tmp_fd"); }

// Any address inside a standard record stands for its stream; the stream words are built
// from __sF.
TEST_F(StdioStream, StandardRecords) {
    GuestAddr sf = stdio_sf_base();
    ASSERT_NE(sf, 0u);
    EXPECT_EQ(hle_resolve("__sF"), sf);
    const struct {
        std::uint32_t offset;
        FILE* stream;
    } records[] = {{0, stdin}, {83, stdin}, {84, stdout}, {100, stdout}, {167, stdout}, {168, stderr}, {251, stderr}};
    for (const auto& r : records)
        EXPECT_EQ(guest_file_lookup(sf + r.offset), r.stream) << r.offset;
    EXPECT_EQ(guest_file_lookup(sf + 252), nullptr);
    EXPECT_EQ(guest_file_lookup(sf - 1), nullptr);
}

// Everything written to the guest's standard output and error reaches the process's, in
// the order of the calls (the guest flushes its output before it writes to its error).
TEST_F(StdioStream, StandardOutputInOrder) {
    std::int32_t total = 0;
    const ChildResult r = run_child(
        [&] {
            total = static_cast<std::int32_t>(call_libc_test("stdio_standard_output"));
            std::fprintf(stderr, "total %d\n", total);
        },
        true);
    EXPECT_TRUE(r.exited);
    const std::string want =
        "printf 1\n"
        "1 0.500000 2 3 1.500000 1099511627776\n"
        "-5 6\n"
        "puts\n"
        "c\n"
        "stdout word\n"
        "inside record 100\n"
        "fwrite\n"
        "vprintf 1099511627776\n"
        "stderr word\n"
        "sF+168\n"
        "vfprintf 0.5\n"
        "perror: Success\n"
        "after\n";
    // The results: 9 + 38 + 5 + 1 + 'c' + '\n' + 1 + 18 + 7 + 22 + 0 + 1 + 7 + 13 + 0 + 6 + 0.
    EXPECT_EQ(r.output, want + "total 237\n");
}

bool has_log_line(const std::string& log, const std::string& tag, char priority, const std::string& text) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(tag + " " + priority + " ", 0) == 0 && line.size() >= text.size() &&
            line.compare(line.size() - text.size(), std::string::npos, text) == 0 &&
            line[line.size() - text.size() - 1] == ' ')
            return true;
    return false;
}

TEST_F(StdioStream, AndroidLog) {
    std::uint32_t result = 0;
    const std::string log = capture_stderr([&] { result = static_cast<std::uint32_t>(call_libc_test("stdio_log_calls")); });
    EXPECT_EQ(result, 1u << 8);   // 0 from the four log calls, 1 from the buffer write
    EXPECT_TRUE(has_log_line(log, "gametag", 'W', "score 7 of ten")) << log;
    EXPECT_TRUE(has_log_line(log, "guest", 'E', "untagged")) << log;
    EXPECT_TRUE(has_log_line(log, "vtag", 'I', "v 1099511627776 end")) << log;
    EXPECT_NE(log.find("emptytag W "), std::string::npos) << log;
    const auto messages = log_messages(log);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "[4/guest] abc"), messages.end()) << log;
}

// fclose of the standard records flushes and keeps descriptors 0-2: the log still reaches
// standard error and a new descriptor does not take their numbers.
TEST_F(StdioStream, LogAfterGuestClosedItsStandardStreams) {
    const ChildResult r = run_child([] {
        std::fprintf(stderr, "closed %x\n", static_cast<unsigned>(call_libc_test("stdio_close_standard")));
        call_libc_test("stdio_log_after_close");
        const int fd = open("/dev/null", O_RDONLY);
        std::fprintf(stderr, "fd %d 1:%d 2:%d\n", fd, fcntl(1, F_GETFD) != -1, fcntl(2, F_GETFD) != -1);
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_NE(r.output.find("closed 0\n"), std::string::npos) << r.output;
    EXPECT_TRUE(has_log_line(r.output, "gametag", 'E', "still here")) << r.output;
    EXPECT_EQ(r.output.find("fd 0 ") , std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" 1:1 2:1\n"), std::string::npos) << r.output;
}

// Two threads alternate between two streams: each write lands in its own stream although
// every call changes the stream the thread's cache holds.
TEST_F(StdioStream, CacheWithTwoThreadsAlternating) {
    GuestAddr a = open_stream(guest_path("a.txt"), "w"), b = open_stream(guest_path("b.txt"), "w");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    constexpr std::uint32_t rounds = 2000;
    std::uint32_t good[2] = {};
    std::thread first([&] { good[0] = call_word("stdio_alternate", {a, b, 'a', 'b', rounds}); });
    std::thread second([&] { good[1] = call_word("stdio_alternate", {b, a, 'B', 'A', rounds}); });
    first.join();
    second.join();
    EXPECT_EQ(good[0], 2 * rounds);
    EXPECT_EQ(good[1], 2 * rounds);
    EXPECT_EQ(call_word("stdio_close", {a}), 0u);
    EXPECT_EQ(call_word("stdio_close", {b}), 0u);
    for (const auto& [name, chars] : {std::pair{"a.txt", std::string("aA")}, std::pair{"b.txt", std::string("bB")}}) {
        const std::string text = read_file(dir_ + "/" + name);
        EXPECT_EQ(text.size(), 2 * rounds) << name;
        EXPECT_EQ(text.find_first_not_of(chars), std::string::npos) << name;
        EXPECT_EQ(std::count(text.begin(), text.end(), chars[0]), rounds) << name;
    }
}

// A thread that used a record finds the new stream after fclose and an fopen that gets
// the same record address, also when another thread closed and opened.
TEST_F(StdioStream, CacheAfterRecordReuse) {
    GuestAddr old_path = guest_path("old.txt"), new_path = guest_path("new.txt");
    GuestAddr record = open_stream(old_path, "w");
    ASSERT_NE(record, 0u);
    std::thread user([&] { EXPECT_EQ(call_word("stdio_put", {record, '1'}), '1'); });
    user.join();
    EXPECT_EQ(call_word("stdio_put", {record, '2'}), '2');
    // The thread that used the record keeps running while this one closes and reopens.
    std::thread later([&] {
        EXPECT_EQ(call_word("stdio_put", {record, '3'}), '3');
        EXPECT_EQ(call_word("stdio_close", {record}), 0u);
        ASSERT_EQ(open_stream(new_path, "w"), record) << "the heap did not hand out the record again";
    });
    later.join();
    EXPECT_EQ(call_word("stdio_put", {record, '4'}), '4');
    EXPECT_EQ(call_word("stdio_close", {record}), 0u);
    EXPECT_EQ(read_file(dir_ + "/old.txt"), "123");
    EXPECT_EQ(read_file(dir_ + "/new.txt"), "4");
}

// The map itself: a freed address looked up again after a new registration at it.
TEST_F(StdioStream, LookupFollowsTheGeneration) {
    FILE* first = std::tmpfile();
    FILE* second = std::tmpfile();
    GuestAddr a = guest_file_register(first);
    EXPECT_EQ(guest_file_lookup(a), first);
    EXPECT_EQ(guest_file_lookup(a), first);   // from the cache
    guest_file_unregister(a);
    EXPECT_EQ(guest_file_lookup(a), nullptr);
    GuestAddr b = guest_file_register(second);
    ASSERT_EQ(b, a);
    EXPECT_EQ(guest_file_lookup(a), second);
    guest_file_unregister(b);
    EXPECT_EQ(guest_file_register(nullptr), 0u);
    std::fclose(first);
    std::fclose(second);
}

int open_descriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

// Without guest memory for the record, fopen fails with ENOMEM and leaves no descriptor
// open.
TEST_F(StdioStream, FopenWithoutGuestMemory) {
    GuestAddr path = guest_path("full.txt"), mode = guest_strdup("w");
    const ChildResult r = run_child([&] {
        std::thread t([&] {
            // The thread's errno word and translations exist before the heap is full.
            std::fprintf(stderr, "first %u\n", call_word("stdio_open_error", {path, mode}));
            for (std::uint32_t size = 0x40000000; size >= 0x1000000; size /= 2)
                while (guest_space_reserve(size) != 0) {
                }
            for (std::uint32_t size = 0x4000000; size >= 4; size /= 2)
                while (guest_malloc(size) != 0) {
                }
            const int before = open_descriptors();
            const std::uint32_t error = call_word("stdio_open_error", {path, mode});
            std::fprintf(stderr, "full %u %d\n", error, open_descriptors() - before);
        });
        t.join();
    });
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_NE(r.output.find("first 0\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("full " + std::to_string(ENOMEM) + " 0\n"), std::string::npos) << r.output;
    guest_free(mode);
}

const char* const stdio_names[] = {
    "printf", "sprintf", "snprintf", "fprintf", "vsprintf", "vsnprintf", "vfprintf", "sscanf",
    "__android_log_print", "__android_log_vprint", "__android_log_write", "fopen", "fdopen", "fclose", "fread",
    "fwrite", "fseek", "fseeko", "ftell", "ftello", "fflush", "feof", "ferror", "fgetc", "getc", "ungetc", "fgets",
    "fputc", "putc", "fputs", "puts", "putchar", "perror", "setvbuf", "getwc", "ungetwc", "putwc",
    // misc and extras
    "vprintf", "__swbuf", "fileno", "rewind", "clearerr", "tmpfile", "popen", "pclose", "__android_log_buf_write",
    "vasprintf", "asprintf", "__vsnprintf_chk", "__vsprintf_chk", "vsscanf",
};

TEST_F(StdioStream, HandlerNamesRegistered) {
    EXPECT_EQ(std::size(stdio_names), 37u + 1u + 13u);
    for (const char* name : stdio_names)
        EXPECT_NE(hle_resolve(name), 0u) << name;
}

}  // namespace
