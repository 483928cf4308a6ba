// Two-level segregated fit allocator: O(1) malloc and free over caller-supplied pools.
// Blocks are kept in 25 x 32 segregated free lists indexed by two bitmaps; physical
// neighbours are linked through a previous-block pointer stored in the tail of a free
// block, so that freeing coalesces in constant time.
#include "tlsf.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Parameters of the 64-bit build.
constexpr int ALIGN_SIZE_LOG2 = 3;
constexpr std::size_t ALIGN_SIZE = std::size_t{1} << ALIGN_SIZE_LOG2;  // 8
constexpr int SL_INDEX_COUNT_LOG2 = 5;
constexpr int SL_INDEX_COUNT = 1 << SL_INDEX_COUNT_LOG2;               // 32 lists per class
constexpr int FL_INDEX_MAX = 32;                                        // largest block 2^32
constexpr int FL_INDEX_SHIFT = SL_INDEX_COUNT_LOG2 + ALIGN_SIZE_LOG2;   // 8
constexpr int FL_INDEX_COUNT = FL_INDEX_MAX - FL_INDEX_SHIFT + 1;       // 25 classes
constexpr std::size_t SMALL_BLOCK_SIZE = std::size_t{1} << FL_INDEX_SHIFT;  // 256

// Failed invariants end the process; the checks are always on.
constexpr const char* source_name = "../src/tlsf/tlsf.cpp";

[[noreturn]] void tlsf_fail(int line, const char* function, const char* expression) {
    std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", source_name, line, function,
                 expression);
    std::fflush(stderr);
    std::abort();
}

#define tlsf_assert(x) ((x) ? static_cast<void>(0) : tlsf_fail(__LINE__, __func__, #x))

// Header of a block. prev_phys_block lies in the last word of the previous block's
// payload and is valid only while that block is free; next_free and prev_free lie in
// this block's payload and are valid only while this block is free.
struct block_header_t {
    block_header_t* prev_phys_block;
    std::size_t size;  // payload size | free bit | previous-free bit
    block_header_t* next_free;
    block_header_t* prev_free;
};

constexpr std::size_t block_header_free_bit = 1u << 0;
constexpr std::size_t block_header_prev_free_bit = 1u << 1;
// A used block costs only its size word.
constexpr std::size_t block_header_overhead = sizeof(std::size_t);
// User pointer = header + 16.
constexpr std::size_t block_start_offset = offsetof(block_header_t, size) + sizeof(std::size_t);
// A free block must hold next_free, prev_free and the successor's prev_phys_block.
constexpr std::size_t block_size_min = sizeof(block_header_t) - sizeof(block_header_t*);  // 24
constexpr std::size_t block_size_max = std::size_t{1} << FL_INDEX_MAX;
constexpr std::size_t pool_overhead = 2 * block_header_overhead;  // first size word + sentinel

struct control_t {
    block_header_t block_null;  // ends every free list
    unsigned int fl_bitmap;
    unsigned int sl_bitmap[FL_INDEX_COUNT];
    block_header_t* blocks[FL_INDEX_COUNT][SL_INDEX_COUNT];
};

static_assert(sizeof(std::size_t) == 8 && sizeof(void*) == 8, "64-bit build");
static_assert(sizeof(block_header_t) == 32);
static_assert(block_start_offset == 16);
static_assert(block_size_min == 24);
static_assert(FL_INDEX_COUNT == 25);
static_assert(sizeof(control_t) == 6536);
static_assert(sizeof(unsigned int) * 8 >= SL_INDEX_COUNT);
static_assert(sizeof(unsigned int) * 8 >= FL_INDEX_COUNT);

// Index of the highest set bit (size > 0).
int tlsf_fls_sizet(std::size_t size) { return std::bit_width(size) - 1; }
// Index of the lowest set bit (word > 0).
int tlsf_ffs(unsigned int word) { return std::countr_zero(word); }

std::size_t block_size(const block_header_t* block) {
    return block->size & ~(block_header_free_bit | block_header_prev_free_bit);
}

void block_set_size(block_header_t* block, std::size_t size) {
    block->size = size | (block->size & (block_header_free_bit | block_header_prev_free_bit));
}

bool block_is_last(const block_header_t* block) { return block_size(block) == 0; }
bool block_is_free(const block_header_t* block) { return block->size & block_header_free_bit; }
void block_set_free(block_header_t* block) { block->size |= block_header_free_bit; }
void block_set_used(block_header_t* block) { block->size &= ~block_header_free_bit; }
bool block_is_prev_free(const block_header_t* block) {
    return block->size & block_header_prev_free_bit;
}
void block_set_prev_free(block_header_t* block) { block->size |= block_header_prev_free_bit; }
void block_set_prev_used(block_header_t* block) { block->size &= ~block_header_prev_free_bit; }

block_header_t* block_from_ptr(const void* ptr) {
    return reinterpret_cast<block_header_t*>(reinterpret_cast<std::uintptr_t>(ptr) -
                                             block_start_offset);
}

void* block_to_ptr(const block_header_t* block) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) + block_start_offset);
}

// The header at ptr + offset (offset may be negative in two's complement).
block_header_t* offset_to_block(const void* ptr, std::size_t offset) {
    return reinterpret_cast<block_header_t*>(reinterpret_cast<std::uintptr_t>(ptr) + offset);
}

block_header_t* block_prev(const block_header_t* block) {
    tlsf_assert(block_is_prev_free(block) && "previous block must be free");
    return block->prev_phys_block;
}

block_header_t* block_next(const block_header_t* block) {
    block_header_t* next =
        offset_to_block(block_to_ptr(block), block_size(block) - block_header_overhead);
    tlsf_assert(!block_is_last(block));
    return next;
}

// Points the next block's prev_phys_block at block; returns the next block.
block_header_t* block_link_next(block_header_t* block) {
    block_header_t* next = block_next(block);
    next->prev_phys_block = block;
    return next;
}

void block_mark_as_free(block_header_t* block) {
    block_header_t* next = block_link_next(block);
    block_set_prev_free(next);
    block_set_free(block);
}

void block_mark_as_used(block_header_t* block) {
    block_header_t* next = block_next(block);
    block_set_prev_used(next);
    block_set_used(block);
}

bool is_power_of_two_or_zero(std::size_t align) { return (align & (align - 1)) == 0; }

std::size_t align_up(std::size_t x, std::size_t align) {
    tlsf_assert(is_power_of_two_or_zero(align) && "must align to a power of two");
    return (x + (align - 1)) & ~(align - 1);
}

std::size_t align_down(std::size_t x, std::size_t align) {
    tlsf_assert(is_power_of_two_or_zero(align) && "must align to a power of two");
    return x - (x & (align - 1));
}

void* align_ptr(const void* ptr, std::size_t align) {
    return reinterpret_cast<void*>(align_up(reinterpret_cast<std::uintptr_t>(ptr), align));
}

// Rounds a request up to align and to the minimum block size; 0 when the request is 0
// or its rounded size would not be below block_size_max (the list index would overflow).
std::size_t adjust_request_size(std::size_t size, std::size_t align) {
    tlsf_assert(is_power_of_two_or_zero(align) && "must align to a power of two");
    if (size == 0 || align > block_size_max || size > block_size_max - align)
        return 0;
    const std::size_t aligned = align_up(size, align);
    return aligned < block_size_min ? block_size_min : aligned;
}

// The list a block of this size belongs in.
void mapping_insert(std::size_t size, int* fli, int* sli) {
    int fl, sl;
    if (size < SMALL_BLOCK_SIZE) {
        fl = 0;
        sl = static_cast<int>(size) / static_cast<int>(SMALL_BLOCK_SIZE / SL_INDEX_COUNT);
    } else {
        fl = tlsf_fls_sizet(size);
        sl = static_cast<int>(size >> (fl - SL_INDEX_COUNT_LOG2)) ^ (1 << SL_INDEX_COUNT_LOG2);
        fl -= (FL_INDEX_SHIFT - 1);
    }
    *fli = fl;
    *sli = sl;
}

// The first list whose every block can hold size (rounded up to the next list).
void mapping_search(std::size_t size, int* fli, int* sli) {
    if (size >= SMALL_BLOCK_SIZE) {
        const std::size_t round =
            (std::size_t{1} << (tlsf_fls_sizet(size) - SL_INDEX_COUNT_LOG2)) - 1;
        size += round;
    }
    mapping_insert(size, fli, sli);
}

block_header_t* search_suitable_block(control_t* control, int* fli, int* sli) {
    int fl = *fli;
    int sl = *sli;
    // First the lists of this class from sl up.
    unsigned int sl_map = control->sl_bitmap[fl] & (~0u << sl);
    if (!sl_map) {
        // Then the next non-empty class above.
        const unsigned int fl_map = fl + 1 < 32 ? control->fl_bitmap & (~0u << (fl + 1)) : 0;
        if (!fl_map)
            return nullptr;
        fl = tlsf_ffs(fl_map);
        *fli = fl;
        sl_map = control->sl_bitmap[fl];
    }
    tlsf_assert(sl_map && "internal error - second level bitmap is null");
    sl = tlsf_ffs(sl_map);
    *sli = sl;
    return control->blocks[fl][sl];
}

void remove_free_block(control_t* control, block_header_t* block, int fl, int sl) {
    block_header_t* prev = block->prev_free;
    block_header_t* next = block->next_free;
    tlsf_assert(prev && "prev_free field can not be null");
    tlsf_assert(next && "next_free field can not be null");
    next->prev_free = prev;
    prev->next_free = next;

    if (control->blocks[fl][sl] == block) {
        control->blocks[fl][sl] = next;
        if (next == &control->block_null) {
            control->sl_bitmap[fl] &= ~(1u << sl);
            if (!control->sl_bitmap[fl])
                control->fl_bitmap &= ~(1u << fl);
        }
    }
}

void insert_free_block(control_t* control, block_header_t* block, int fl, int sl) {
    block_header_t* current = control->blocks[fl][sl];
    tlsf_assert(current && "free list cannot have a null entry");
    tlsf_assert(block && "cannot insert a null entry into the free list");
    block->next_free = current;
    block->prev_free = &control->block_null;
    current->prev_free = block;

    tlsf_assert(block_to_ptr(block) == align_ptr(block_to_ptr(block), ALIGN_SIZE) &&
                "block not aligned properly");
    control->blocks[fl][sl] = block;
    control->fl_bitmap |= (1u << fl);
    control->sl_bitmap[fl] |= (1u << sl);
}

void block_remove(control_t* control, block_header_t* block) {
    int fl, sl;
    mapping_insert(block_size(block), &fl, &sl);
    remove_free_block(control, block, fl, sl);
}

void block_insert(control_t* control, block_header_t* block) {
    int fl, sl;
    mapping_insert(block_size(block), &fl, &sl);
    insert_free_block(control, block, fl, sl);
}

bool block_can_split(const block_header_t* block, std::size_t size) {
    return block_size(block) >= sizeof(block_header_t) + size;
}

// Cuts block to a payload of size; the rest becomes a free block, which is returned.
block_header_t* block_split(block_header_t* block, std::size_t size) {
    block_header_t* remaining = offset_to_block(block_to_ptr(block), size - block_header_overhead);
    const std::size_t remain_size = block_size(block) - (size + block_header_overhead);

    tlsf_assert(block_to_ptr(remaining) == align_ptr(block_to_ptr(remaining), ALIGN_SIZE) &&
                "remaining block not aligned properly");
    tlsf_assert(block_size(block) == remain_size + size + block_header_overhead);
    block_set_size(remaining, remain_size);
    tlsf_assert(block_size(remaining) >= block_size_min && "block split with invalid size");

    block_set_size(block, size);
    block_mark_as_free(remaining);
    return remaining;
}

// Appends block to its physical predecessor prev; flags of prev stay.
block_header_t* block_absorb(block_header_t* prev, block_header_t* block) {
    tlsf_assert(!block_is_last(prev) && "previous block can't be last");
    prev->size += block_size(block) + block_header_overhead;
    block_link_next(prev);
    return prev;
}

block_header_t* block_merge_prev(control_t* control, block_header_t* block) {
    if (block_is_prev_free(block)) {
        block_header_t* prev = block_prev(block);
        tlsf_assert(prev && "prev physical block can't be null");
        tlsf_assert(block_is_free(prev) && "prev block is not free though marked as such");
        block_remove(control, prev);
        block = block_absorb(prev, block);
    }
    return block;
}

block_header_t* block_merge_next(control_t* control, block_header_t* block) {
    block_header_t* next = block_next(block);
    tlsf_assert(next && "next physical block can't be null");
    if (block_is_free(next)) {
        tlsf_assert(!block_is_last(block) && "previous block can't be last");
        block_remove(control, next);
        block = block_absorb(block, next);
    }
    return block;
}

// Returns the tail of a free block beyond size to the free lists.
void block_trim_free(control_t* control, block_header_t* block, std::size_t size) {
    tlsf_assert(block_is_free(block) && "block must be free");
    if (block_can_split(block, size)) {
        block_header_t* remaining_block = block_split(block, size);
        block_link_next(block);
        block_set_prev_free(remaining_block);
        block_insert(control, remaining_block);
    }
}

// Returns the tail of a used block beyond size to the free lists, merged with a free
// successor.
void block_trim_used(control_t* control, block_header_t* block, std::size_t size) {
    tlsf_assert(!block_is_free(block) && "block must be used");
    if (block_can_split(block, size)) {
        block_header_t* remaining_block = block_split(block, size);
        block_set_prev_used(remaining_block);
        remaining_block = block_merge_next(control, remaining_block);
        block_insert(control, remaining_block);
    }
}

// Cuts the first size bytes (header included) of a free block off as a free block of
// their own; returns the block behind them.
block_header_t* block_trim_free_leading(control_t* control, block_header_t* block,
                                        std::size_t size) {
    block_header_t* remaining_block = block;
    if (block_can_split(block, size)) {
        remaining_block = block_split(block, size - block_header_overhead);
        block_set_prev_free(remaining_block);
        block_link_next(block);
        block_insert(control, block);
    }
    return remaining_block;
}

// Takes a free block that can hold size off its list; null when there is none.
block_header_t* block_locate_free(control_t* control, std::size_t size) {
    int fl = 0, sl = 0;
    block_header_t* block = nullptr;
    if (size) {
        mapping_search(size, &fl, &sl);
        // The rounding of a very large size can map beyond the last class.
        if (fl < FL_INDEX_COUNT)
            block = search_suitable_block(control, &fl, &sl);
    }
    if (block) {
        tlsf_assert(block_size(block) >= size);
        remove_free_block(control, block, fl, sl);
    }
    return block;
}

void* block_prepare_used(control_t* control, block_header_t* block, std::size_t size) {
    if (!block)
        return nullptr;
    tlsf_assert(size && "size must be non-zero");
    block_trim_free(control, block, size);
    block_mark_as_used(block);
    return block_to_ptr(block);
}

void control_construct(control_t* control) {
    control->block_null.next_free = &control->block_null;
    control->block_null.prev_free = &control->block_null;
    control->fl_bitmap = 0;
    for (int i = 0; i < FL_INDEX_COUNT; ++i) {
        control->sl_bitmap[i] = 0;
        for (int j = 0; j < SL_INDEX_COUNT; ++j)
            control->blocks[i][j] = &control->block_null;
    }
}

// Payload of a pool of bytes, or 0 when no valid pool fits (too small, or so large
// that the block would map beyond the last class).
std::size_t pool_payload(std::size_t bytes) {
    if (bytes < pool_overhead + block_size_min)
        return 0;
    const std::size_t pool_bytes = align_down(bytes - pool_overhead, ALIGN_SIZE);
    return pool_bytes < block_size_max ? pool_bytes : 0;
}

struct integrity_t {
    int prev_status;
    int status;
};

#define tlsf_insist(x)      \
    do {                    \
        tlsf_assert(x);     \
        if (!(x))           \
            status--;       \
    } while (0)

void integrity_walker(void* ptr, std::size_t size, int used, void* user) {
    block_header_t* block = block_from_ptr(ptr);
    integrity_t* integ = static_cast<integrity_t*>(user);
    const int this_prev_status = block_is_prev_free(block) ? 1 : 0;
    const int this_status = block_is_free(block) ? 1 : 0;
    const std::size_t this_block_size = block_size(block);

    int status = 0;
    (void)used;
    tlsf_insist(integ->prev_status == this_prev_status && "prev status incorrect");
    tlsf_insist(size == this_block_size && "block size incorrect");

    integ->prev_status = this_status;
    integ->status += status;
}

void default_walker(void* ptr, std::size_t size, int used, void* user) {
    (void)user;
    std::printf("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free",
                static_cast<unsigned int>(size), static_cast<void*>(block_from_ptr(ptr)));
}

}  // namespace

tlsf_t tlsf_create(void* mem) {
    if (reinterpret_cast<std::uintptr_t>(mem) % ALIGN_SIZE != 0) {
        std::printf("tlsf_create: Memory must be aligned to %u bytes.\n",
                    static_cast<unsigned int>(ALIGN_SIZE));
        return nullptr;
    }
    control_construct(static_cast<control_t*>(mem));
    return mem;
}

tlsf_t tlsf_create_with_pool(void* mem, std::size_t bytes) {
    tlsf_t tlsf = tlsf_create(mem);
    tlsf_add_pool(tlsf, static_cast<char*>(mem) + tlsf_size(), bytes - tlsf_size());
    return tlsf;
}

void tlsf_destroy(tlsf_t tlsf) { (void)tlsf; }

pool_t tlsf_get_pool(tlsf_t tlsf) { return static_cast<char*>(tlsf) + tlsf_size(); }

pool_t tlsf_add_pool(tlsf_t tlsf, void* mem, std::size_t bytes) {
    if (reinterpret_cast<std::uintptr_t>(mem) % ALIGN_SIZE != 0) {
        std::printf("tlsf_add_pool: Memory must be aligned by %u bytes.\n",
                    static_cast<unsigned int>(ALIGN_SIZE));
        return nullptr;
    }
    const std::size_t pool_bytes = pool_payload(bytes);
    if (pool_bytes == 0) {
        std::printf("tlsf_add_pool: Memory size must be between 0x%x and 0x%x00 bytes.\n",
                    static_cast<unsigned int>(pool_overhead + block_size_min),
                    static_cast<unsigned int>((pool_overhead + block_size_max) / 256));
        return nullptr;
    }

    // The main free block starts one word before mem, so that its prev_phys_block
    // (never used) lies outside the pool.
    block_header_t* block = offset_to_block(mem, -block_header_overhead);
    block_set_size(block, pool_bytes);
    block_set_free(block);
    block_set_prev_used(block);
    block_insert(static_cast<control_t*>(tlsf), block);

    // Zero-size sentinel that closes the pool.
    block_header_t* next = block_link_next(block);
    block_set_size(next, 0);
    block_set_used(next);
    block_set_prev_free(next);
    return mem;
}

void tlsf_remove_pool(tlsf_t tlsf, pool_t pool) {
    control_t* control = static_cast<control_t*>(tlsf);
    block_header_t* block = offset_to_block(pool, -block_header_overhead);

    tlsf_assert(block_is_free(block) && "block should be free");
    tlsf_assert(!block_is_free(block_next(block)) && "next block should not be free");
    tlsf_assert(block_size(block_next(block)) == 0 && "next block size should be zero");

    int fl = 0, sl = 0;
    mapping_insert(block_size(block), &fl, &sl);
    remove_free_block(control, block, fl, sl);
}

void* tlsf_malloc(tlsf_t tlsf, std::size_t size) {
    control_t* control = static_cast<control_t*>(tlsf);
    const std::size_t adjust = adjust_request_size(size, ALIGN_SIZE);
    block_header_t* block = block_locate_free(control, adjust);
    return block_prepare_used(control, block, adjust);
}

void* tlsf_memalign(tlsf_t tlsf, std::size_t align, std::size_t size) {
    control_t* control = static_cast<control_t*>(tlsf);
    tlsf_assert(is_power_of_two_or_zero(align) && "must align to a power of two");
    if (align < ALIGN_SIZE)
        align = ALIGN_SIZE;
    const std::size_t adjust = adjust_request_size(size, ALIGN_SIZE);
    // Room for the aligned block plus a leading gap large enough to be a free block.
    const std::size_t gap_minimum = sizeof(block_header_t);
    const std::size_t size_with_gap =
        align > ALIGN_SIZE ? adjust_request_size(adjust + align + gap_minimum, align) : 0;
    const std::size_t aligned_size = (adjust && align > ALIGN_SIZE) ? size_with_gap : adjust;

    block_header_t* block = block_locate_free(control, aligned_size);

    tlsf_assert(sizeof(block_header_t) == block_size_min + block_header_overhead);

    if (block) {
        void* ptr = block_to_ptr(block);
        void* aligned = align_ptr(ptr, align);
        std::size_t gap = reinterpret_cast<std::uintptr_t>(aligned) -
                          reinterpret_cast<std::uintptr_t>(ptr);

        // A gap too small to be a free block moves on to a later aligned address.
        if (gap && gap < gap_minimum) {
            const std::size_t gap_remain = gap_minimum - gap;
            const std::size_t offset = gap_remain > align ? gap_remain : align;
            const void* next_aligned =
                reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(aligned) + offset);
            aligned = align_ptr(next_aligned, align);
            gap = reinterpret_cast<std::uintptr_t>(aligned) - reinterpret_cast<std::uintptr_t>(ptr);
        }

        if (gap) {
            tlsf_assert(gap >= gap_minimum && "gap size too small");
            block = block_trim_free_leading(control, block, gap);
        }
    }

    return block_prepare_used(control, block, adjust);
}

void tlsf_free(tlsf_t tlsf, void* ptr) {
    if (!ptr)
        return;
    control_t* control = static_cast<control_t*>(tlsf);
    block_header_t* block = block_from_ptr(ptr);
    tlsf_assert(!block_is_free(block) && "block already marked as free");
    block_mark_as_free(block);
    block = block_merge_prev(control, block);
    block = block_merge_next(control, block);
    block_insert(control, block);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, std::size_t size) {
    control_t* control = static_cast<control_t*>(tlsf);

    if (ptr && size == 0) {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (!ptr)
        return tlsf_malloc(tlsf, size);

    block_header_t* block = block_from_ptr(ptr);
    tlsf_assert(!block_is_free(block) && "block already marked as free");
    block_header_t* next = block_next(block);

    const std::size_t cursize = block_size(block);
    const std::size_t combined = cursize + block_size(next) + block_header_overhead;
    const std::size_t adjust = adjust_request_size(size, ALIGN_SIZE);

    // A size too large to adjust cannot be had; the block stays as it is.
    if (adjust == 0)
        return nullptr;

    // The next block is used, or both together are too small: move.
    if (adjust > cursize && (!block_is_free(next) || adjust > combined)) {
        void* p = tlsf_malloc(tlsf, size);
        if (p) {
            std::memcpy(p, ptr, cursize < size ? cursize : size);
            tlsf_free(tlsf, ptr);
        }
        return p;
    }

    if (adjust > cursize) {
        block_merge_next(control, block);
        block_mark_as_used(block);
    }
    block_trim_used(control, block, adjust);
    return ptr;
}

std::size_t tlsf_block_size(void* ptr) { return ptr ? block_size(block_from_ptr(ptr)) : 0; }

bool tlsf_block_is_used(void* ptr) { return ptr && !block_is_free(block_from_ptr(ptr)); }

bool tlsf_pool_fits(std::size_t pool_bytes, std::size_t request) {
    const std::size_t payload = pool_payload(pool_bytes);
    const std::size_t adjust = adjust_request_size(request, ALIGN_SIZE);
    if (payload == 0 || adjust == 0)
        return false;
    int fl, sl, pool_fl, pool_sl;
    mapping_search(adjust, &fl, &sl);
    mapping_insert(payload, &pool_fl, &pool_sl);
    return fl < FL_INDEX_COUNT && (pool_fl > fl || (pool_fl == fl && pool_sl >= sl));
}

std::size_t tlsf_size() { return sizeof(control_t); }
std::size_t tlsf_align_size() { return ALIGN_SIZE; }
std::size_t tlsf_block_size_min() { return block_size_min; }
std::size_t tlsf_block_size_max() { return block_size_max; }
std::size_t tlsf_pool_overhead() { return pool_overhead; }
std::size_t tlsf_alloc_overhead() { return block_header_overhead; }

void tlsf_walk_pool(pool_t pool, tlsf_walker walker, void* user) {
    tlsf_walker pool_walker = walker ? walker : default_walker;
    block_header_t* block = offset_to_block(pool, -block_header_overhead);
    while (block && !block_is_last(block)) {
        pool_walker(block_to_ptr(block), block_size(block), !block_is_free(block), user);
        block = block_next(block);
    }
}

int tlsf_check(tlsf_t tlsf) {
    control_t* control = static_cast<control_t*>(tlsf);
    int status = 0;

    for (int i = 0; i < FL_INDEX_COUNT; ++i) {
        for (int j = 0; j < SL_INDEX_COUNT; ++j) {
            const unsigned int fl_map = control->fl_bitmap & (1u << i);
            const unsigned int sl_list = control->sl_bitmap[i];
            const unsigned int sl_map = sl_list & (1u << j);
            const block_header_t* block = control->blocks[i][j];

            // First- and second-level bitmaps agree.
            if (!fl_map)
                tlsf_insist(!sl_map && "second-level map must be null");

            if (!sl_map) {
                tlsf_insist(block == &control->block_null && "block list must be null");
                continue;
            }

            tlsf_insist(sl_list && "no free blocks in second-level map");
            tlsf_insist(block != &control->block_null && "block should not be null");

            while (block != &control->block_null) {
                int fli, sli;
                tlsf_insist(block_is_free(block) && "block should be free");
                tlsf_insist(!block_is_prev_free(block) && "blocks should have coalesced");
                tlsf_insist(!block_is_free(block_next(block)) && "blocks should have coalesced");
                tlsf_insist(block_is_prev_free(block_next(block)) && "block should be free");
                tlsf_insist(block_size(block) >= block_size_min && "block not minimum size");

                mapping_insert(block_size(block), &fli, &sli);
                tlsf_insist(fli == i && sli == j && "block size indexed in wrong list");
                block = block->next_free;
            }
        }
    }
    return status;
}

int tlsf_check_pool(pool_t pool) {
    integrity_t integ = {0, 0};
    tlsf_walk_pool(pool, integrity_walker, &integ);
    return integ.status;
}
