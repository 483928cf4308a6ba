// qsort with a guest comparator: a stable sort of element indices, the comparator called
// through call_guest on a guest copy of the array; the guest's array is written once, at
// the end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/log.h"
#include "core/memory/memory.h"
#include "libc/handler_sets.h"

namespace {

// Runs of up to this many elements are sorted by insertion before the merges.
constexpr std::size_t insertion_run = 128;

struct GuestOrder {
    GuestAddr comparator;
    GuestAddr copy;
    std::uint32_t size;

    // Element a sorts before element b.
    bool before(std::uint32_t a, std::uint32_t b) const {
        const std::uint32_t args[2] = {copy + a * size, copy + b * size};
        return static_cast<std::int32_t>(call_guest(comparator, args, 2)) < 0;
    }
};

// Stable binary insertion: each element goes after every earlier one it does not sort
// before. Every loop is bounded by the run, whatever the comparator answers.
void insertion_sort(const GuestOrder& order, std::uint32_t* first, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t x = first[i];
        std::size_t lo = 0, hi = i;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (order.before(x, first[mid]))
                hi = mid;
            else
                lo = mid + 1;
        }
        std::memmove(first + lo + 1, first + lo, (i - lo) * sizeof *first);
        first[lo] = x;
    }
}

// Merges the sorted runs [a, a + na) and [b, b + nb) into out; ties take the left run.
void merge(const GuestOrder& order, const std::uint32_t* a, std::size_t na, const std::uint32_t* b,
           std::size_t nb, std::uint32_t* out) {
    std::size_t i = 0, j = 0;
    while (i < na && j < nb)
        *out++ = order.before(b[j], a[i]) ? b[j++] : a[i++];
    out = std::copy(a + i, a + na, out);
    std::copy(b + j, b + nb, out);
}

// Insertion-sorted runs, then bottom-up merges between the index array and a buffer.
void stable_sort_indices(const GuestOrder& order, std::vector<std::uint32_t>& index) {
    const std::size_t n = index.size();
    for (std::size_t at = 0; at < n; at += insertion_run)
        insertion_sort(order, index.data() + at, std::min(insertion_run, n - at));
    if (n <= insertion_run)
        return;
    std::vector<std::uint32_t> buffer(n);
    std::uint32_t* from = index.data();
    std::uint32_t* to = buffer.data();
    for (std::size_t width = insertion_run; width < n; width *= 2) {
        for (std::size_t at = 0; at < n; at += 2 * width) {
            const std::size_t left = std::min(width, n - at);
            const std::size_t right = std::min(width, n - at - left);
            merge(order, from + at, left, from + at + left, right, to + at);
        }
        std::swap(from, to);
    }
    if (from != index.data())
        std::copy(from, from + n, index.data());
}

void h_qsort(Cpu& cpu) {
    const GuestAddr base = arg_word(cpu, 0);
    const std::uint32_t count = arg_word(cpu, 1);
    const std::uint32_t size = arg_word(cpu, 2);
    const GuestAddr comparator = arg_word(cpu, 3);
    if (count < 2)
        return;
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * size;
    if (bytes > 0xffffffffull || base + bytes > 0x100000000ull) {
        log_info("qsort: %u elements of %u bytes at %08x do not fit the guest space", count, size, base);
        return;
    }
    const GuestAddr copy = guest_malloc(static_cast<std::uint32_t>(bytes));
    if (copy == 0) {
        log_info("qsort: no guest memory for a copy of %u elements of %u bytes", count, size);
        return;
    }
    std::vector<std::uint8_t> host_copy(guest_ptr<std::uint8_t>(base), guest_ptr<std::uint8_t>(base) + bytes);
    std::memcpy(guest_ptr(copy), host_copy.data(), bytes);

    std::vector<std::uint32_t> index(count);
    for (std::uint32_t i = 0; i < count; ++i)
        index[i] = i;
    stable_sort_indices(GuestOrder{comparator, copy, size}, index);

    auto* out = guest_ptr<std::uint8_t>(base);
    for (std::uint32_t j = 0; j < count; ++j)
        std::memcpy(out + static_cast<std::uint64_t>(j) * size,
                    host_copy.data() + static_cast<std::uint64_t>(index[j]) * size, size);
    guest_free(copy);
}

}  // namespace

void register_sort_handlers() {
    hle_register("qsort", h_qsort);
}
