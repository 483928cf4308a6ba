// Conversion of a guest JNI call's arguments into a host jvalue array.
#pragma once
#include <jni.h>

#include <cstddef>
#include <memory>

#include "core/types.h"
#include "jni/tables/ids.h"

// How the guest passed the Java arguments.
enum class JniArgMode {
    variadic = 0,  // the arguments themselves, from the first argument slot on
    va_list = 1,   // the first slot holds a guest va_list (the address of the next argument)
    array = 2,     // the first slot holds the guest address of an array of 8-byte jvalues
};

// The host argument array of one call: one element per argument kind, each written
// whole (the bytes beyond its value zero) by jni_convert_args.
class JniArgs {
public:
    explicit JniArgs(std::size_t count);
    JniArgs(const JniArgs&) = delete;
    JniArgs& operator=(const JniArgs&) = delete;
    JniArgs(JniArgs&&) = default;

    // The elements; null when the method has no parameters.
    jvalue* data() { return count_ ? elements() : nullptr; }
    std::size_t size() const { return count_; }
    jvalue& operator[](std::size_t i) { return elements()[i]; }

private:
    static constexpr std::size_t inline_count = 16;
    jvalue* elements() { return heap_ ? heap_.get() : inline_; }
    std::size_t count_;
    jvalue inline_[inline_count];
    std::unique_ptr<jvalue[]> heap_;
};

// Reads the arguments that entry's argument kinds describe from the guest (mode, first
// argument slot 3 or 4) and converts them; object handles are looked up one by one.
JniArgs jni_convert_args(Cpu& cpu, const JniMethodEntry& entry, JniArgMode mode, int first_slot);
