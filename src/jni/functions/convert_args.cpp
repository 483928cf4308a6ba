#include "jni/functions/convert_args.h"

#include <bit>
#include <cstring>

#include "core/hle/args.h"
#include "jni/tables/handles.h"

// The inline elements are not filled here: the conversion writes each element whole.
JniArgs::JniArgs(std::size_t count) : count_(count) {
    if (count > inline_count)
        heap_ = std::make_unique<jvalue[]>(count);  // value-initialised: zero-filled
}

namespace {

std::uint32_t read32(GuestAddr a) {
    std::uint32_t v;
    std::memcpy(&v, guest_ptr<const void>(a), 4);
    return v;
}

std::uint64_t read64(GuestAddr a) {
    std::uint64_t v;
    std::memcpy(&v, guest_ptr<const void>(a), 8);
    return v;
}

// Stores a 32-bit word of kind c (not J, D or F); the element's other bytes are zero.
void store_word(jvalue& out, char c, std::uint32_t w) {
    jvalue v{};
    switch (c) {
    case 'Z':
        v.z = static_cast<jboolean>(w);
        break;
    case 'B':
        v.b = static_cast<jbyte>(w);
        break;
    case 'C':
        v.c = static_cast<jchar>(w);
        break;
    case 'S':
        v.s = static_cast<jshort>(w);
        break;
    case 'I':
        v.i = static_cast<jint>(w);
        break;
    default:
        v.l = jni_lookup_handle(w);
        break;
    }
    out = v;
}

// A float passed through C varargs arrives promoted to double.
void store_wide(jvalue& out, char c, std::uint64_t bits) {
    jvalue v{};
    if (c == 'F')
        v.f = static_cast<float>(std::bit_cast<double>(bits));
    else
        v.j = static_cast<jlong>(bits);
    out = v;
}

constexpr bool is_wide(char c) { return c == 'J' || c == 'D' || c == 'F'; }

void convert_variadic(Cpu& cpu, std::string_view kinds, JniArgs& out, int slot) {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const char c = kinds[k];
        if (is_wide(c)) {
            slot = arg_align64(slot);
            store_wide(out[k], c, arg_word64(cpu, slot));
            slot += 2;
        } else {
            store_word(out[k], c, arg_word(cpu, slot++));
        }
    }
}

void convert_va_list(std::string_view kinds, JniArgs& out, GuestAddr cursor) {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const char c = kinds[k];
        if (is_wide(c)) {
            cursor = (cursor + 7u) & ~7u;
            store_wide(out[k], c, read64(cursor));
            cursor += 8;
        } else {
            store_word(out[k], c, read32(cursor));
            cursor += 4;
        }
    }
}

void convert_array(std::string_view kinds, JniArgs& out, GuestAddr base) {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const char c = kinds[k];
        const GuestAddr a = base + 8u * static_cast<std::uint32_t>(k);
        if (c == 'J' || c == 'D') {
            out[k].j = static_cast<jlong>(read64(a));
        } else if (c == 'F') {
            jvalue v{};
            v.i = static_cast<jint>(read32(a));  // the float's bits, unchanged
            out[k] = v;
        } else {
            store_word(out[k], c, read32(a));
        }
    }
}

}  // namespace

JniArgs jni_convert_args(Cpu& cpu, const JniMethodEntry& entry, JniArgMode mode, int first_slot) {
    JniArgs out(entry.arg_kinds.size());
    if (entry.arg_kinds.empty())
        return out;
    switch (mode) {
    case JniArgMode::variadic:
        convert_variadic(cpu, entry.arg_kinds, out, first_slot);
        break;
    case JniArgMode::va_list:
        convert_va_list(entry.arg_kinds, out, arg_word(cpu, first_slot));
        break;
    case JniArgMode::array:
        convert_array(entry.arg_kinds, out, arg_word(cpu, first_slot));
        break;
    }
    return out;
}
