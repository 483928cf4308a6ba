// Giving guest memory back: both views of a released range are gone, a forked child does
// not bring it back, and the window's tables take back the entries of released ranges.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "core/memory/guest_window.h"
#include "core/memory/memory.h"
#include "support.h"

namespace {

std::uint8_t* host(GuestAddr a) { return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(a)); }

// True when the page at p is mapped in this process (whatever its protection).
bool mapped(const void* p) {
    return msync(const_cast<void*>(p), 4096, MS_ASYNC) == 0;
}

// Runs body in a forked child; its exit status (a signal number plus 128 for a signal).
int in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(GuestWindowRelease, BothViewsGoAndStayGoneInAChild) {
    test_heap_init();
    const GuestAddr a = guest_alloc_pages(3 * 4096);
    std::uint8_t* alias = guest_alias_base();
    for (int page = 0; page < 3; ++page)
        host(a)[page * 4096] = static_cast<std::uint8_t>(0x10 + page);
    guest_window_protect(a + 2 * 4096, 4096, PROT_READ);
    guest_window_release(a + 4096, 4096);

    EXPECT_TRUE(mapped(host(a)));
    EXPECT_FALSE(mapped(host(a + 4096)));
    EXPECT_EQ(in_child([&] { return alias[a + 4096]; }), 128 + SIGSEGV) << "the alias view stays inaccessible";
    EXPECT_EQ(in_child([&] {
                  // The child's copy of guest memory holds the kept pages only.
                  if (mapped(host(a + 4096)) || host(a)[0] != 0x10 || alias[a + 2 * 4096] != 0x12)
                      return 1;
                  host(a + 2 * 4096)[1] = 1;   // still read-only
                  return 0;
              }),
              128 + SIGSEGV);

    // Reserved again, the page reads as zero in both views.
    ASSERT_TRUE(guest_window_map(a + 4096, 4096));
    EXPECT_EQ(host(a + 4096)[0], 0);
    EXPECT_EQ(alias[a + 4096], 0);
    guest_window_release(a, 3 * 4096);
    EXPECT_FALSE(mapped(host(a + 2 * 4096)));
}

// More reservations and protection changes than either table has entries, each given back
// before the next: no table fills up.
TEST(GuestWindowRelease, TablesTakeBackTheirEntries) {
    test_heap_init();
    EXPECT_EQ(in_child([] {
                  for (int i = 0; i < 70000; ++i) {
                      const GuestAddr a = guest_alloc_pages(8192);
                      guest_window_protect(a + 4096, 4096, PROT_READ);
                      guest_window_release(a, 8192);
                  }
                  const GuestAddr b = guest_alloc_pages(4096);
                  for (int i = 0; i < 70000; ++i)
                      guest_window_protect(b, 4096, i % 2 ? PROT_READ : PROT_READ | PROT_WRITE);
                  return 0;
              }),
              0);
}

}  // namespace
