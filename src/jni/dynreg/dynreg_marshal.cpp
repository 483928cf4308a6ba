// The marshaller: turns the host arguments of a native call, as the common entry saved
// them, into the AAPCS32 argument words of the guest function, runs it and converts
// its result by the method's return letter.
#include <array>

#include "core/cpu/call_guest.h"
#include "core/log.h"
#include "jni/dynreg/dynreg.h"
#include "jni/dynreg/dynreg_arch.h"
#include "jni/guest_env.h"
#include "jni/tables/frame_handles.h"
#include "jni/tables/frames.h"
#include "jni/tables/handles.h"
#include "libc/pthread/pthread_guest.h"

namespace {

// How a letter is passed: which register file it comes from and which words it makes.
enum class Conv : std::uint8_t { word32, u8, s8, u16, s16, ref, single, wide, wide_fp };

constexpr std::array<Conv, 128> make_arg_table() {
    std::array<Conv, 128> t{};
    for (Conv& c : t)
        c = Conv::word32;
    t['Z'] = Conv::u8;
    t['B'] = Conv::s8;
    t['C'] = Conv::u16;
    t['S'] = Conv::s16;
    t['L'] = Conv::ref;
    t['F'] = Conv::single;
    t['J'] = Conv::wide;
    t['D'] = Conv::wide_fp;
    return t;
}
constexpr std::array<Conv, 128> letter_conv = make_arg_table();

Conv conv_of(char letter) {
    const auto u = static_cast<unsigned char>(letter);
    return u < 128 ? letter_conv[u] : Conv::word32;
}

constexpr unsigned max_words = 64;
// A letter is refused once the next word index reaches this (a wide value may take a
// pad word and two more: at most 62 words are used).
constexpr unsigned word_limit = 61;

// Closes the frame if the marshaller is left early.
struct FrameGuard {
    JniLocalFrame* frame;
    ~FrameGuard() {
        if (frame)
            jni_pop_frame(*frame);
    }
};

}  // namespace

extern "C" void dynreg_marshal(const NativeRecord* record, const std::uint64_t* xs, const std::uint64_t* ds,
                               const std::uint64_t* stack, std::uint64_t* result) {
    JNIEnv* env = reinterpret_cast<JNIEnv*>(xs[0]);
    guest_thread_attach();
    JniLocalFrame frame;
    jni_push_frame(frame, env);
    FrameGuard guard{&frame};

    std::uint32_t words[max_words];
    words[0] = jni_guest_env();
    words[1] = jni_make_frame_handle(reinterpret_cast<jobject>(xs[1]));
    unsigned w = 2, g = 2, f = 0, s = 0;
    const unsigned int_regs = dynreg_int_arg_regs;
    for (const char letter : record->letters) {
        if (w >= word_limit)
            log_fatal("dynreg: too many arguments for %s", record->name.c_str());
        const Conv conv = conv_of(letter);
        std::uint64_t v;
        if (conv == Conv::single || conv == Conv::wide_fp)
            v = f < dynreg_vec_arg_regs ? ds[f++] : stack[s++];
        else
            v = g < int_regs ? xs[g++] : stack[s++];
        switch (conv) {
        case Conv::u8: words[w++] = static_cast<std::uint32_t>(v & 0xFF); break;
        case Conv::s8: words[w++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v))); break;
        case Conv::u16: words[w++] = static_cast<std::uint32_t>(v & 0xFFFF); break;
        case Conv::s16: words[w++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v))); break;
        case Conv::ref: words[w++] = jni_make_frame_handle(reinterpret_cast<jobject>(v)); break;
        case Conv::wide:
        case Conv::wide_fp:
            if (w & 1)
                words[w++] = 0;
            words[w++] = static_cast<std::uint32_t>(v);
            words[w++] = static_cast<std::uint32_t>(v >> 32);
            break;
        case Conv::word32:
        case Conv::single: words[w++] = static_cast<std::uint32_t>(v); break;
        }
    }

    const std::uint64_t r = call_guest(record->guest_function, words, static_cast<int>(w));
    const auto r0 = static_cast<std::uint32_t>(r);
    jobject object_result = nullptr;
    if (record->return_letter == 'L') {
        // A new reference before the pop: the pop frees the handles made during the
        // call, and with them quite possibly the very object returned.
        // With an exception pending the VM ignores the result, and JNI allows no new
        // reference then.
        jobject obj = jni_lookup_handle(r0);
        if (obj && !env->ExceptionCheck())
            object_result = env->NewLocalRef(obj);
    }
    guard.frame = nullptr;
    jni_pop_frame(frame);

    result[0] = 0;
    result[1] = 0;
    switch (record->return_letter) {
    case 'V': break;
    case 'Z': result[0] = r0 & 0xFF; break;
    case 'B': result[0] = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(r0))); break;
    case 'C': result[0] = r0 & 0xFFFF; break;
    case 'S': result[0] = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(r0))); break;
    case 'J': result[0] = r; break;
    case 'F': result[1] = r0; break;
    case 'D': result[1] = r; break;
    case 'L': result[0] = reinterpret_cast<std::uintptr_t>(object_result); break;
    default: result[0] = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(r0))); break;
    }
}
