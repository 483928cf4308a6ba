// The typed forwarding adapter: a handler that reads its argument words by the parameter
// types of a host function, calls it and writes its result by its return type. A plain
// forward is one table row: {"sinf", forward<sinf>}.
//
// Types are read as the guest's (ILP32) C types of the same name:
//   char/short/int/long        one word, sign-extended (long is the guest's 32-bit long)
//   unsigned ..., size_t       one word, zero-extended
//   long long, unsigned l. l.  an even/odd word pair (ArgCursor skips to an even word)
//   float / double             bit pattern in one word / an even/odd pair
//   T* and enums               a guest address (zero-extended) / the underlying type
// Results: void writes no register; 32-bit values go to r0 (host long is cut to its low
// 32 bits); long long and double to r0:r1; a pointer through to_guest_pointer.
//
// On LP64 hosts int64_t, off64_t and time64 types are `long`, which this adapter reads as
// one word. A host function that takes a guest 64-bit value through such a type is
// forwarded through a captureless lambda (at namespace scope) that names `long long`:
//   constexpr auto lseek64_guest = +[](int fd, long long off, int how) -> long long {
//       return lseek64(fd, off, how); };
//   ... {"lseek64", forward<lseek64_guest>} ...
#pragma once
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "core/cpu/host_fp.h"
#include "core/hle/args.h"

namespace hle_adapter {

template <typename T>
constexpr bool is_guest_pair_v = std::is_integral_v<T> && sizeof(T) == 8 && !std::is_same_v<T, long> &&
                                 !std::is_same_v<T, unsigned long>;

// One argument of type T from the cursor.
template <typename T>
T read_arg(ArgCursor& args) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(static_cast<std::uintptr_t>(args.word()));
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(read_arg<std::underlying_type_t<T>>(args));
    } else if constexpr (std::is_same_v<T, float>) {
        return args.f32();
    } else if constexpr (std::is_same_v<T, double>) {
        return args.f64();
    } else if constexpr (std::is_same_v<T, bool>) {
        return args.word() != 0;
    } else if constexpr (is_guest_pair_v<T>) {
        return static_cast<T>(args.word64());
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return static_cast<T>(args.int32());
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(args.word());
    } else {
        static_assert(!sizeof(T), "no guest argument form for this parameter type");
    }
}

// Writes a result of type R to r0 (or r0:r1).
template <typename R>
void write_result(Cpu& cpu, R v) {
    if constexpr (std::is_pointer_v<R>) {
        set_result(cpu, to_guest_pointer(v));
    } else if constexpr (std::is_enum_v<R>) {
        write_result<std::underlying_type_t<R>>(cpu, static_cast<std::underlying_type_t<R>>(v));
    } else if constexpr (std::is_same_v<R, float>) {
        set_result_float(cpu, v);
    } else if constexpr (std::is_same_v<R, double>) {
        set_result_double(cpu, v);
    } else if constexpr (std::is_same_v<R, bool>) {
        set_result(cpu, v ? 1u : 0u);
    } else if constexpr (is_guest_pair_v<R>) {
        set_result64(cpu, static_cast<std::uint64_t>(v));
    } else if constexpr (std::is_integral_v<R>) {
        // Narrow signed values sign-extend to the word; host long keeps its low 32 bits.
        set_result(cpu, static_cast<std::uint32_t>(v));
    } else {
        static_assert(!sizeof(R), "no guest result form for this return type");
    }
}

template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::remove_cv_t<A>...>;
};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};

template <auto Fn, typename... A>
void call_with(Cpu& cpu, std::tuple<A...>*) {
    using R = typename Signature<decltype(Fn)>::Result;
    [[maybe_unused]] ArgCursor args{cpu};  // unread when Fn takes no arguments
    // A braced list evaluates left to right: the words are read in parameter order.
    std::tuple<A...> values{read_arg<A>(args)...};
    if constexpr (std::is_void_v<R>)
        std::apply(Fn, values);
    else
        write_result<R>(cpu, std::apply(Fn, values));
}

}  // namespace hle_adapter

// The handler that forwards to Fn (a function, or a function pointer constant).
template <auto Fn>
void forward(Cpu& cpu) {
    using Args = typename hle_adapter::Signature<decltype(Fn)>::Args;
    hle_adapter::call_with<Fn>(cpu, static_cast<Args*>(nullptr));
}

// forward, with the host's default floating-point mode (round to nearest, denormals kept)
// around the call, so the guest's flush-to-zero never reaches the host function.
template <auto Fn>
void forward_ieee(Cpu& cpu) {
    HostFpScope fp;
    forward<Fn>(cpu);
}
