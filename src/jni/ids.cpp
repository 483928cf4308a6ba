/*
 * Gives host method and field ids small guest ids that start at 1, with 0 for none, and keeps what
 * a later call needs to know about each. Interning runs under jni_table_mutex and appends to a
 * StableTable, while look-ups by guest id read that table without the lock. A host id seen before
 * returns its first guest id.
 */
#include "jni/ids.h"

#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "core/call_guest.h"
#include "core/log.h"
#include "jni/handles.h"

namespace {

// An append-only table whose entries never move: made under jni_table_mutex, read
// without it by any thread once the published size covers them.
template <typename Entry>
class StableTable {
public:
    std::uint32_t size() const { return size_.load(std::memory_order_acquire); }
    const Entry& operator[](std::uint32_t i) const {
        return chunks_[i / chunk_entries].load(std::memory_order_acquire)[i % chunk_entries];
    }
    // With jni_table_mutex held.
    void push_back(const Entry& e) {
        const std::uint32_t i = size_.load(std::memory_order_relaxed);
        // The limit is 16384 chunks of 1024 entries, 16777216 ids.
        if (i == max_chunks * chunk_entries)
            log_fatal("JNI: more than %u ids of one kind", max_chunks * chunk_entries);
        // Index 1024, for example, opens chunk 1 at slot 0. Earlier chunks are not copied, so
        // references that readers hold stay valid.
        if (i % chunk_entries == 0)
            chunks_[i / chunk_entries].store(new Entry[chunk_entries], std::memory_order_release);
        chunks_[i / chunk_entries].load(std::memory_order_relaxed)[i % chunk_entries] = e;
        // Published last: a reader that sees the new size through the acquire load also sees the
        // chunk and the finished entry.
        size_.store(i + 1, std::memory_order_release);
    }

private:
    static constexpr std::uint32_t chunk_entries = 1024;
    static constexpr std::uint32_t max_chunks = 16384;
    std::atomic<Entry*> chunks_[max_chunks] = {};
    std::atomic<std::uint32_t> size_{0};
};

StableTable<JniMethodEntry> method_table;
StableTable<JniFieldEntry> field_table;
// The argument-kind and return-type texts of the method entries, one copy of each.
std::unordered_set<std::string> texts;

// The views stay valid because an unordered_set does not move its elements when it rehashes and
// nothing is erased from it. Callers hold jni_table_mutex.
std::string_view intern_text(std::string&& text) { return *texts.insert(std::move(text)).first; }
// Host id to guest id, so that asking again for a known id does not scan the table.
std::unordered_map<jmethodID, std::uint32_t> method_ids;
std::unordered_map<jfieldID, std::uint32_t> field_ids;

const JniMethodEntry empty_method_entry{nullptr, "V", "", false};

}  // namespace

// Reduces each argument to one character, with arrays and objects both as 'L', and keeps the
// return type as text. "(I[Ljava/lang/String;[[BJ)V" gives "ILLJ" and "V". Without a ')' the
// return type stays empty.
void jni_parse_method_signature(const char* signature, std::string& arg_kinds, std::string& return_type) {
    arg_kinds.clear();
    return_type.clear();
    const char* p = signature;
    if (*p == '(')
        ++p;
    while (*p) {
        if (*p == ')') {
            return_type = p + 1;
            return;
        }
        const char c = *p;
        arg_kinds.push_back(c == '[' ? 'L' : c);
        // Skips all dimensions first, so that an object element's class name is then skipped by
        // the 'L' case and a primitive element by the final step.
        if (c == '[')
            while (*p == '[')
                ++p;
        if (*p == 'L')
            while (*p && *p != ';')
                ++p;
        if (*p)
            ++p;
    }
}

std::uint32_t jni_intern_method_id(jmethodID mid, const char* signature, bool is_static) {
    if (!mid)
        return 0;
    std::lock_guard<std::mutex> lock(jni_table_mutex());
    // Entry i has guest id i + 1, so the id is the size before the append plus one. The append
    // must follow under the same lock for the two to agree.
    const auto [it, fresh] = method_ids.try_emplace(mid, static_cast<std::uint32_t>(method_table.size() + 1));
    if (!fresh)
        return it->second;
    std::string kinds, return_type;
    jni_parse_method_signature(signature, kinds, return_type);
    method_table.push_back({mid, intern_text(std::move(return_type)), intern_text(std::move(kinds)), is_static});
    return it->second;
}

std::uint32_t jni_intern_field_id(jfieldID fid, const char* signature) {
    if (!fid)
        return 0;
    std::lock_guard<std::mutex> lock(jni_table_mutex());
    const auto [it, fresh] = field_ids.try_emplace(fid, static_cast<std::uint32_t>(field_table.size() + 1));
    if (!fresh)
        return it->second;
    // "[I" is kept as 'L', since an array is an object; "I" stays 'I'.
    const char kind = signature[0] == '[' ? 'L' : signature[0];
    field_table.push_back({fid, kind});
    return it->second;
}

// An invalid id yields an entry with a null method id, return type "V" and no arguments.
JniMethodEntry jni_method_entry(std::uint32_t id) {
    if (id != 0 && id <= method_table.size())
        return method_table[id - 1];
    log_info("JNI: call with invalid method id %u", id);
    dump_guest_state();
    return empty_method_entry;
}

bool jni_field_entry(std::uint32_t id, JniFieldEntry& out) {
    if (id == 0 || id > field_table.size()) {
        log_info("JNI: invalid field id %u", id);
        return false;
    }
    // The output is written only on success.
    out = field_table[id - 1];
    return true;
}
