#include "hle_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/cpu/guest_code.h"
#include "core/memory/memory.h"
#include "core/hle/hle.h"
#include "support.h"
#include "runtime/runtime.h"

void test_hle_init() {
    static std::once_flag once;
    std::call_once(once, [] {
        test_heap_init();
        runtime_hle_init();
    });
}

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
    next += (size + 15) & ~15u;
    return a;
}

GuestAddr guest_arm_words(std::initializer_list<std::uint32_t> words) {
    return guest_arm_words(std::vector<std::uint32_t>(words));
}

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

GuestAddr guest_raw_syscall() {
    return guest_arm_words({
        0xe92d4080,  // push {r7, lr}
        0xe1a07003,  // mov r7, r3
        0xef000000,  // svc #0
        0xe8bd8080,  // pop {r7, pc}
    });
}

ChildResult run_child(const std::function<void()>& body, bool with_stdout) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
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
        _exit(0);
    }
    close(fds[1]);
    ChildResult r;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        r.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}
