// The code ranges: disjoint half-open ranges keyed by start, under one mutex. Asked only
// when the JIT translates, never on translated code.
#include "core/cpu/guest_code.h"

#include <iterator>
#include <map>
#include <mutex>

namespace {

std::mutex code_mutex;
std::map<std::uint64_t, std::uint64_t>* code_ranges = new std::map<std::uint64_t, std::uint64_t>;  // start -> end

}  // namespace

void guest_code_add(GuestAddr start, std::uint32_t size) {
    if (size == 0)
        return;
    std::uint64_t lo = start, hi = lo + size;
    std::lock_guard lock(code_mutex);
    auto& ranges = *code_ranges;
    auto it = ranges.upper_bound(lo);
    if (it != ranges.begin() && std::prev(it)->second >= lo)
        --it;
    while (it != ranges.end() && it->first <= hi) {
        lo = std::min(lo, it->first);
        hi = std::max(hi, it->second);
        it = ranges.erase(it);
    }
    ranges.emplace(lo, hi);
}

void guest_code_remove(GuestAddr start, std::uint32_t size) {
    if (size == 0)
        return;
    std::uint64_t lo = start, hi = lo + size;
    std::lock_guard lock(code_mutex);
    auto& ranges = *code_ranges;
    auto it = ranges.upper_bound(lo);
    if (it != ranges.begin())
        --it;
    while (it != ranges.end() && it->first < hi) {
        std::uint64_t a = it->first, b = it->second;
        if (b <= lo) {
            ++it;
            continue;
        }
        it = ranges.erase(it);
        if (a < lo)
            ranges.emplace(a, lo);
        if (b > hi)
            it = ranges.emplace(hi, b).first;
    }
}

bool guest_code_contains(GuestAddr addr) {
    std::uint64_t start, end;
    return guest_code_range(addr, start, end);
}

bool guest_code_range(GuestAddr addr, std::uint64_t& start, std::uint64_t& end) {
    std::lock_guard lock(code_mutex);
    auto& ranges = *code_ranges;
    auto it = ranges.upper_bound(addr);
    if (it == ranges.begin())
        return false;
    --it;
    if (addr >= it->second)
        return false;
    start = it->first;
    end = it->second;
    return true;
}
