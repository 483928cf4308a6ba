/*
 * Supplies HLE tests with start-up, small ARM routines and forked children. The routines are word
 * lists that guest_arm_words packs into registered code pages; those that call a target carry its
 * address as a literal behind their last instruction. Children write into a pipe that the parent
 * reads until it closes, and only then are they reaped, so a child with much output does not block
 * on a full pipe while the parent waits for its exit.
 */
#include "hle_support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/cpu/guest_code.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "runtime/runtime.h"
#include "support.h"

void test_hle_init() {
    static std::once_flag once;
    // The heap has to be up before runtime_hle_init; call_once also makes concurrent first callers
    // wait until both are done.
    std::call_once(once, [] {
        test_heap_init();
        runtime_hle_init();
    });
}

// Hands out space from a 64 KiB chunk under a lock and starts a new chunk when the request does
// not fit, leaving the old tail unused. One request must fit in a chunk, and the guest heap must
// already be up.
GuestAddr guest_arm_words(const std::vector<std::uint32_t>& words) {
    static std::mutex mutex;
    static GuestAddr next = 0, end = 0;
    std::lock_guard<std::mutex> lock(mutex);
    const std::uint32_t size = static_cast<std::uint32_t>(words.size() * 4);
    if (next + size > end) {
        next = guest_alloc_pages(0x10000);
        end = next + 0x10000;
        guest_code_add(next, 0x10000);
    }
    const GuestAddr a = next;
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), words.data(), size);
    // Keeps each routine 16-byte aligned: 13 words are 52 bytes and take up 64.
    next += (size + 15) & ~15u;
    return a;
}

GuestAddr guest_arm_words(std::initializer_list<std::uint32_t> words) {
    return guest_arm_words(std::vector<std::uint32_t>(words));
}

// The push moves sp down by 16, so the fifth and sixth arguments are found at sp+16 and sp+20 and
// are copied to a fresh 8-byte area for the target. The literal load is at byte 24; pc reads 8
// ahead, so 24 + 8 + 16 = 48 is the word after the twelve instructions.
GuestAddr guest_call6(GuestAddr target) {
    return guest_arm_words({
        0xe92d4830,  // push {r4, r5, r11, lr}
        0xe59d4010,  // ldr r4, [sp, #16]
        0xe59d5014,  // ldr r5, [sp, #20]
        0xe24dd008,  // sub sp, sp, #8
        0xe58d4000,  // str r4, [sp]
        0xe58d5004,  // str r5, [sp, #4]
        0xe59fc010,  // ldr r12, [pc, #16]   (target)
        0xe12fff3c,  // blx r12
        0xe28dd008,  // add sp, sp, #8
        0xe2800001,  // add r0, r0, #1
        0xe2811002,  // add r1, r1, #2
        0xe8bd8830,  // pop {r4, r5, r11, pc}
        target,
    });
}

// The counter and target sit in r4 and r5, which a callee must preserve. The test follows the
// call, so n = 0 would wrap to 0xFFFFFFFF and go on looping. Only the first call sees n in r0;
// later ones see what the target left there.
GuestAddr guest_call_loop(GuestAddr target) {
    return guest_arm_words({
        0xe92d4070,  // push {r4, r5, r6, lr}
        0xe1a04000,  // mov r4, r0
        0xe59f500c,  // ldr r5, [pc, #12]    (target)
        0xe12fff35,  // 1: blx r5
        0xe2544001,  // subs r4, r4, #1
        0x1afffffc,  // bne 1b
        0xe8bd8070,  // pop {r4, r5, r6, pc}
        target,
    });
}

GuestAddr guest_empty_loop() {
    return guest_arm_words({
        0xe2500001,  // 1: subs r0, r0, #1
        0x1afffffd,  // bne 1b
        0xe12fff1e,  // bx lr
    });
}

// The number arrives as the fourth argument in r3 and moves to r7, where the ARM EABI kernel
// expects it. r7 is callee-saved, hence the push and pop.
GuestAddr guest_raw_syscall() {
    return guest_arm_words({
        0xe92d4080,  // push {r7, lr}
        0xe1a07003,  // mov r7, r3
        0xef000000,  // svc #0
        0xe8bd8080,  // pop {r7, pc}
    });
}

const GuestRegisterFill& guest_register_fill() {
    static const GuestRegisterFill fill = [] {
        test_hle_init();
        constexpr std::uint32_t size = 0x2000;
        const GuestAddr data = guest_alloc_pages(size);
        // The factor 37 is odd, so any 256 neighbouring bytes all differ and a load from a
        // slightly wrong address shows up. The first bytes are 11, 48 and 85.
        for (std::uint32_t i = 0; i < size; ++i)
            reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(data))[i] = static_cast<std::uint8_t>(i * 37 + 11);
        // Thirteen words in the order r0 to r12. With size 0x2000, r8 is data + 0x1000, r9 data +
        // 0x800 and r10 data + 0x1800.
        const GuestAddr table =
            guest_arm_words({5, 3, 0x80000001, 0x12345678, 0xFFFFFFFF, 0x7FFFFFFF, 0, 0x40, data + size / 2,
                             data + size / 4, data + 3 * size / 4, 0x55AA55AA, 0x01010101});
        return GuestRegisterFill{table, data, size};
    }();
    return fill;
}

namespace {

struct StartedChild {
    pid_t pid = -1;
    int output = -1;  // read end of the child's standard error (and output)
};

StartedChild start_child(const std::function<void()>& body, bool with_stdout) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    // Text still buffered at the fork would be written by both processes.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        if (with_stdout)
            dup2(fds[1], 1);
        close(fds[1]);
        body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the parent, and
        // stdio flushing with them, so the flush above is needed.
        _exit(0);
    }
    // While the parent held a write end, its reads would never reach the end of the output.
    close(fds[1]);
    return {pid, fds[0]};
}

// Appends what the child wrote; false at the end of its output.
bool read_child(int fd, std::string& output) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

void finish_child(pid_t pid, ChildResult& r) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

ChildResult run_child(const std::function<void()>& body, bool with_stdout) {
    const StartedChild c = start_child(body, with_stdout);
    ChildResult r;
    if (c.pid < 0)
        return r;
    while (read_child(c.output, r.output)) {
    }
    close(c.output);
    finish_child(c.pid, r);
    return r;
}

std::vector<ChildResult> run_children(const std::vector<std::function<void()>>& bodies, unsigned parallel,
                                      bool with_stdout) {
    std::vector<ChildResult> results(bodies.size());
    std::vector<std::pair<std::size_t, StartedChild>> running;
    std::size_t next = 0;
    while (next < bodies.size() || !running.empty()) {
        // A parallel of 0 counts as 1, since otherwise no child would ever start.
        while (next < bodies.size() && running.size() < std::max(parallel, 1u)) {
            running.push_back({next, start_child(bodies[next], with_stdout)});
            ++next;
        }
        std::vector<pollfd> fds;
        for (const auto& [index, child] : running)
            fds.push_back({child.output, POLLIN, 0});
        // An interrupted poll leaves every revents at 0, so the pass below does nothing and the
        // outer loop polls again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        // Goes backwards so that an erase shifts only entries already handled, and fds[i] still
        // matches running[i].
        for (std::size_t i = fds.size(); i-- > 0;) {
            // A hang-up is reported without being asked for, so a child that closed its output
            // gets here and the read returns 0.
            if (!fds[i].revents)
                continue;
            auto& [index, child] = running[i];
            if (read_child(child.output, results[index].output))
                continue;
            close(child.output);
            finish_child(child.pid, results[index]);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return results;
}
