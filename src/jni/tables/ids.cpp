#include "jni/tables/ids.h"

#include <unordered_map>
#include <unordered_set>

#include "core/cpu/call_guest.h"
#include "core/log.h"
#include "jni/tables/handles.h"
#include "jni/tables/stable_table.h"

namespace {

StableTable<JniMethodEntry, 1024, 16384> method_table;
StableTable<JniFieldEntry, 1024, 16384> field_table;
// The argument-kind and return-type texts of the method entries, one copy of each.
std::unordered_set<std::string> texts;

std::string_view intern_text(std::string&& text) { return *texts.insert(std::move(text)).first; }
// Host id to guest id, so that asking again for a known id does not scan the table.
std::unordered_map<jmethodID, std::uint32_t> method_ids;
std::unordered_map<jfieldID, std::uint32_t> field_ids;

const JniMethodEntry empty_method_entry{nullptr, "V", "", false};

}  // namespace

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
    const auto [it, fresh] = method_ids.try_emplace(mid, static_cast<std::uint32_t>(method_table.size() + 1));
    if (!fresh)
        return it->second;
    std::string kinds, return_type;
    jni_parse_method_signature(signature, kinds, return_type);
    method_table.next("method ids") = {mid, intern_text(std::move(return_type)), intern_text(std::move(kinds)), is_static};
    method_table.publish();
    return it->second;
}

std::uint32_t jni_intern_field_id(jfieldID fid, const char* signature) {
    if (!fid)
        return 0;
    std::lock_guard<std::mutex> lock(jni_table_mutex());
    const auto [it, fresh] = field_ids.try_emplace(fid, static_cast<std::uint32_t>(field_table.size() + 1));
    if (!fresh)
        return it->second;
    const char kind = signature[0] == '[' ? 'L' : signature[0];
    field_table.next("field ids") = {fid, kind};
    field_table.publish();
    return it->second;
}

const JniMethodEntry& jni_method_entry(std::uint32_t id) {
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
    out = field_table[id - 1];
    return true;
}
