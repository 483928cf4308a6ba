// Guest method and field ids: 1-based indices into tables of host ids (0 means none).
#pragma once
#include <jni.h>

#include <cstdint>
#include <string>
#include <string_view>

// The two texts are interned when the id is made and live as long as the process, so a
// copy of an entry allocates nothing.
struct JniMethodEntry {
    jmethodID method = nullptr;
    std::string_view return_type;  // the signature text after ')'
    std::string_view arg_kinds;    // one letter per parameter: Z B C S I J F D, or L for references
    bool is_static = false;
};

struct JniFieldEntry {
    jfieldID field = nullptr;
    char kind = 0;  // first signature character, '[' given as 'L'
};

// The guest id of mid (0 for null); an already known mid keeps its id and first signature.
std::uint32_t jni_intern_method_id(jmethodID mid, const char* signature, bool is_static);
// The guest id of fid (0 for null); an already known fid keeps its id.
std::uint32_t jni_intern_field_id(jfieldID fid, const char* signature);

// The method entry of id: it never changes or moves once made and is read without a
// lock, so a caller may hold on to it. An invalid id (0 or beyond the table) logs "JNI:
// call with invalid method id %u", writes the guest crash dump and gives the empty
// entry (null method, return type "V", no arguments).
const JniMethodEntry& jni_method_entry(std::uint32_t id);
// The field entry of id (read without a lock, like method entries); false after the INFO line
// "JNI: invalid field id %u" for 0 or an id beyond the table.
bool jni_field_entry(std::uint32_t id, JniFieldEntry& out);

// Parses a method signature into its argument kinds and return type.
void jni_parse_method_signature(const char* signature, std::string& arg_kinds, std::string& return_type);
