// hle_init and the environment (RAVIX_TRACE, RAVIX_DUMP_HLE, RAVIX_PROFILE), in fresh
// processes of this test binary: hle_init runs once per process and the profiling flag
// is read when the library is loaded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "runtime/runtime.h"
#include "hle_support.h"
#include "support.h"

extern char** environ;

namespace {

constexpr const char* role = "RAVIX_HLE_TEST_FRESH";
constexpr const char* test_filter = "--gtest_filter=HleInit.ReadsTheEnvironmentInAFreshProcess";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void traced_handler(Cpu&) {}

// The fresh process: the first hle_init of the process, then what it left behind.
void fresh_process() {
    test_heap_init();
    runtime_hle_init();
    std::fprintf(stderr, "profiling=%d\n", hle_profiling() ? 1 : 0);
    const GuestAddr thunk = hle_thunk("hle_env_traced", traced_handler);
    const std::uint32_t args[4] = {0x11, 0x22, 0x33, 0x44};
    call_guest(thunk, args, 4);
    if (const char* path = std::getenv("RAVIX_DUMP_HLE"))
        hle_dump_registries((std::string(path) + ".again").c_str());
    std::fprintf(stderr, "init done\n");
}

struct Spawned {
    bool started = false;
    int status = 0;
    std::string output;
};

// Runs this binary again on the fresh-process role with the extra environment.
Spawned spawn_self(const std::vector<std::string>& extra_env) {
    Spawned s;
    const std::string out = ::testing::TempDir() + "hle_env_output_" + std::to_string(getpid()) + ".txt";
    std::vector<std::string> env_text{std::string(role) + "=1"};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("RAVIX_", 0) != 0)
            env_text.push_back(v);
    }
    env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    for (std::string& v : env_text)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char filter[128];
    std::snprintf(filter, sizeof filter, "%s", test_filter);
    char* argv[] = {exe, filter, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    pid_t pid;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return s;
    waitpid(pid, &s.status, 0);
    s.output = read_file(out);
    std::remove(out.c_str());
    // An exec failure shows as exit code 127 with nothing written.
    s.started = !(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 127 && s.output.empty());
    return s;
}

struct EnvCase {
    const char* what;
    std::vector<std::string> env;
    bool traced;
    bool profiling;
    const char* dump;  // RAVIX_DUMP_HLE below the temp dir, or null
    bool dump_written;
};

TEST(HleInit, ReadsTheEnvironmentInAFreshProcess) {
    if (std::getenv(role)) {
        fresh_process();
        return;
    }
    const std::string dir = ::testing::TempDir() + "hle_env_" + std::to_string(getpid()) + "_";
    const EnvCase cases[] = {
        {"nothing set", {}, false, false, nullptr, false},
        {"RAVIX_TRACE with an empty value", {"RAVIX_TRACE="}, true, false, nullptr, false},
        {"RAVIX_PROFILE", {"RAVIX_PROFILE=1"}, false, true, nullptr, false},
        {"RAVIX_DUMP_HLE", {}, false, false, "dump.txt", true},
        {"RAVIX_DUMP_HLE in a missing directory", {}, false, false, "missing/dump.txt", false},
    };
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> env = c.env;
        std::string dump;
        if (c.dump) {
            dump = dir + c.dump;
            std::remove(dump.c_str());
            env.push_back("RAVIX_DUMP_HLE=" + dump);
        }
        const Spawned s = spawn_self(env);
        if (!s.started)
            GTEST_SKIP() << "this binary cannot be started again here (user-mode emulation without binfmt)";
        ASSERT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << s.output;
        EXPECT_NE(s.output.find("init done\n"), std::string::npos) << s.output;
        EXPECT_NE(s.output.find(c.profiling ? "profiling=1\n" : "profiling=0\n"), std::string::npos) << s.output;
        EXPECT_EQ(s.output.find("-> hle_env_traced(11,22,33,44)\n") != std::string::npos, c.traced) << s.output;
        if (c.dump) {
            std::ifstream in(dump);
            ASSERT_EQ(in.good(), c.dump_written);
            if (c.dump_written) {
                // The dump at start-up lists the registries the families filled.
                EXPECT_FALSE(read_file(dump).empty());
                EXPECT_EQ(read_file(dump), read_file(dump + ".again"));
                std::remove(dump.c_str());
            }
            std::remove((dump + ".again").c_str());
        }
    }
}

}  // namespace
