// LDREX/STREX on the JIT from several host threads, each on its own Cpu: exclusive
// stores are host compare-and-exchange operations, so no update is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "support.h"

namespace {

constexpr int threads = 8;
constexpr std::uint32_t increments = 100000;

TEST(Exclusive, NoLostUpdatesAcrossThreads) {
    test_heap_init();
    const GuestAddr counter = guest_memalign(8, 8);
    *host_ptr(counter) = 0;
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&] {
            const std::uint32_t args[] = {counter, increments};
            call_guest(guest_fn("atomic_add_loop"), args, 2);
        });
    // Host atomics on the same word take part too.
    for (std::uint32_t i = 0; i < increments; ++i)
        __atomic_fetch_add(host_ptr(counter), 1, __ATOMIC_SEQ_CST);
    for (auto& t : pool)
        t.join();
    EXPECT_EQ(*host_ptr(counter), (threads + 1) * increments);
}

TEST(Exclusive, DoublewordNoLostUpdates) {
    test_heap_init();
    const GuestAddr counter = guest_memalign(8, 8);
    *host_ptr<std::uint64_t>(counter) = 0xfffffff0u;  // carries into the high word
    std::vector<std::thread> pool;
    for (int i = 0; i < 4; ++i)
        pool.emplace_back([&] {
            const std::uint32_t args[] = {counter, increments / 4};
            call_guest(guest_fn("atomic_add64_loop"), args, 2);
        });
    for (auto& t : pool)
        t.join();
    EXPECT_EQ(*host_ptr<std::uint64_t>(counter), 0xfffffff0ull + increments);
}

TEST(Exclusive, AcrossMonitorsNoLostUpdates) {
    test_heap_init();
    const GuestAddr counter = guest_memalign(8, 8);
    *host_ptr(counter) = 0;
    ASSERT_LT(active_cpu().processor, cpu_monitor_processors);
    // Fill the first monitor, so that new threads' Cpus use a second one.
    std::vector<std::unique_ptr<Cpu>> fill;
    for (std::uint32_t i = 0; i < cpu_monitor_processors; ++i)
        fill.push_back(std::make_unique<Cpu>());
    std::vector<std::thread> pool;
    std::atomic<int> second_monitor{0};
    for (int i = 0; i < 4; ++i)
        pool.emplace_back([&] {
            const std::uint32_t args[] = {counter, increments};
            call_guest(guest_fn("atomic_add_loop"), args, 2);
            second_monitor += active_cpu().processor >= cpu_monitor_processors;
        });
    const std::uint32_t args[] = {counter, increments};
    call_guest(guest_fn("atomic_add_loop"), args, 2);
    for (auto& t : pool)
        t.join();
    EXPECT_EQ(second_monitor.load(), 4);
    EXPECT_EQ(*host_ptr(counter), 5 * increments);
}

}  // namespace
