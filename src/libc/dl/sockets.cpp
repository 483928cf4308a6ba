// The network is not offered to the guest: socket calls fail with fixed error numbers,
// name look-ups find nothing; only the address conversions reach the host.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "core/hle/args.h"
#include "core/hle/fixed_answers.h"
#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "core/keep_errno.h"
#include "libc/common/guest_time_pair.h"
#include "libc/dl/dl_sets.h"

namespace {

// getaddrinfo's EAI_FAIL as the guest's C library numbers it.
constexpr std::uint32_t guest_eai_fail = 4;
constexpr std::uint32_t guest_af_inet6 = 10;

// select(nfds, read, write, except, timeout): nothing is ever ready. With no set at all
// it is the guest's sleep, so it waits for the timeout first.
void h_select(Cpu& cpu) {
    const GuestAddr timeout = arg_word(cpu, 4);
    const bool no_sets = arg_word(cpu, 1) == 0 && arg_word(cpu, 2) == 0 && arg_word(cpu, 3) == 0;
    if (no_sets && timeout != 0) {
        GuestTimePair tv;   // timeval
        std::memcpy(&tv, guest_ptr(timeout), sizeof tv);
        const long long us = static_cast<long long>(tv.sec) * 1000000 + tv.fraction;
        if (tv.sec >= 0 && tv.fraction >= 0 && us > 0) {
            KeepErrno keep;
            std::this_thread::sleep_for(std::chrono::microseconds(us));
        }
    }
    set_result(cpu, 0);
}

// getaddrinfo(node, service, hints, &result): fails, with a null result.
void h_getaddrinfo(Cpu& cpu) {
    if (void* out = arg_ptr(cpu, 3))
        std::memset(out, 0, 4);
    set_result(cpu, guest_eai_fail);
}

// inet_ntop(family, source, destination, size): IPv6 for family 10, else IPv4.
void h_inet_ntop(Cpu& cpu) {
    const int family = arg_word(cpu, 0) == guest_af_inet6 ? AF_INET6 : AF_INET;
    const char* text = inet_ntop(family, arg_ptr(cpu, 1), arg_ptr<char>(cpu, 2), arg_word(cpu, 3));
    set_result(cpu, text ? arg_word(cpu, 2) : 0);
}

}  // namespace

void register_socket_handlers() {
    hle_register("socket", refuse<EACCES>);
    hle_register("connect", refuse<ECONNREFUSED>);
    hle_register("bind", refuse<EACCES>);
    hle_register("listen", refuse<EACCES>);
    hle_register("accept", refuse<EACCES>);
    hle_register("send", refuse<EPIPE>);
    hle_register("recv", refuse<ECONNRESET>);
    hle_register("setsockopt", answer<0>);
    hle_register("select", h_select);
    hle_register("gethostbyname", answer<0>);  // no host
    hle_register("inet_addr", forward<inet_addr>);
}

void register_socket_extras() {
    hle_register("getaddrinfo", h_getaddrinfo);
    hle_register("freeaddrinfo", do_nothing);
    hle_register("inet_ntop", h_inet_ntop);
    hle_register("getpeername", refuse<ENOTCONN>);
    hle_register("getsockname", refuse<ENOTSOCK>);
    hle_register("getsockopt", refuse<ENOTSOCK>);
    hle_register("recvmsg", refuse<ENOTSOCK>);
    hle_register("sendmsg", refuse<ENOTSOCK>);
}
