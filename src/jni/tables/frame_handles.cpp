#include "jni/tables/frame_handles.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/log.h"
#include "jni/tables/stable_table.h"

constinit thread_local JniFrameSlab jni_frame_slab;

namespace {

constexpr std::uint32_t slab_entries = 32;
constexpr std::uint32_t chunk_slabs = 64;
constexpr std::uint32_t chunk_entries = slab_entries * chunk_slabs;
// Slabs live at once at most (threads that ended give theirs back); past that, frame
// handles come from the table.
constexpr std::uint32_t max_chunks = 1024;
static_assert(jni_frame_handle_first + 4 * max_chunks * chunk_entries == jni_frame_handle_end);

// Entry k of the slab space is frame handle jni_frame_handle_first + 4 k; it grows by
// whole slabs. Entries never move, so they are reached without a lock; any thread may
// read them.
StableTable<std::atomic<jobject>, chunk_entries, max_chunks> slab_space;

std::mutex slab_mutex;  // guards the slab space's growth and the free slabs
std::vector<std::uint32_t>* free_slabs = new std::vector<std::uint32_t>;  // never destroyed

std::atomic<jobject>& entry(std::uint32_t k) { return slab_space[k]; }

// Gives the thread's slab back when the thread ends (its frames are all closed then).
struct SlabReturn {
    ~SlabReturn() {
        if (!jni_frame_slab.reserved)
            return;
        std::lock_guard<std::mutex> lock(slab_mutex);
        free_slabs->push_back(jni_frame_slab.first / slab_entries);
        jni_frame_slab.reserved = false;
    }
};

bool reserve_slab() {
    static thread_local SlabReturn giver;
    (void)giver;
    std::lock_guard<std::mutex> lock(slab_mutex);
    std::uint32_t id;
    if (!free_slabs->empty()) {
        id = free_slabs->back();
        free_slabs->pop_back();
    } else {
        id = slab_space.size() / slab_entries;
        if (!slab_space.grow(slab_entries))
            return false;
    }
    jni_frame_slab.first = id * slab_entries;
    jni_frame_slab.used = 0;
    jni_frame_slab.reserved = true;
    return true;
}

std::uint32_t index_of(JniHandle h) { return (h - jni_frame_handle_first) >> 2; }

}  // namespace

JniHandle jni_make_frame_handle(jobject obj) {
    if (!obj)
        return 0;
    if (!jni_frame_slab.reserved && (jni_frame_slab.none || !reserve_slab())) {
        jni_frame_slab.none = true;
        return jni_make_handle(obj, false, false);
    }
    if (jni_frame_slab.used == slab_entries)
        return jni_make_handle(obj, false, false);
    const std::uint32_t k = jni_frame_slab.first + jni_frame_slab.used++;
    entry(k).store(obj, std::memory_order_release);
    return jni_frame_handle_first + 4 * k;
}

void jni_release_frame_handles_from(std::uint32_t mark) {
    while (jni_frame_slab.used > mark)
        entry(jni_frame_slab.first + --jni_frame_slab.used).store(nullptr, std::memory_order_release);
}

jobject jni_frame_handle_object(JniHandle h) {
    const std::uint32_t k = index_of(h);
    if (k >= slab_space.size()) {
        log_info("JNI: bad guest handle %08x", h);
        return nullptr;
    }
    return entry(k).load(std::memory_order_acquire);
}

bool jni_clear_frame_handle(JniHandle h) {
    const std::uint32_t k = index_of(h);
    if (k >= slab_space.size())
        return false;
    return entry(k).exchange(nullptr, std::memory_order_acq_rel) != nullptr;
}
