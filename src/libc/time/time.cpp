// Time and sleep handlers: the time of day, clocks, calendar records, formatting and
// parsing of times, sleeps and resource usage. The guest's records are 32-bit (time_t and
// long one word); every tm record handed to the guest names its zone "UTC".
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>

#include "core/hle/args.h"
#include "core/hle/fixed_answers.h"
#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "core/memory/memory.h"
#include "libc/common/c_locale.h"
#include "libc/common/guest_pointers.h"
#include "libc/common/guest_time_pair.h"
#include "libc/common/guest_tm.h"
#include "libc/handler_sets.h"

namespace {

struct GuestRusage {
    GuestTimePair utime;
    GuestTimePair stime;
    std::int32_t counters[14];  // ru_maxrss to ru_nivcsw
};
static_assert(sizeof(GuestRusage) == 72);

constexpr char utc[] = "UTC";

template <typename T>
void write_guest(GuestAddr a, const T& v) {
    std::memcpy(guest_ptr(a), &v, sizeof v);
}

GuestTimePair guest_pair(std::int64_t sec, std::int64_t fraction) {
    return {static_cast<std::int32_t>(sec), static_cast<std::int32_t>(fraction)};
}

// The zone name of the guest's localtime, gmtime, localtime_r and mktime records.
GuestAddr utc_zone_copy() {
    static const GuestAddr copy = guest_strdup(utc);
    return copy;
}

void h_time(Cpu& cpu) {
    const auto now = static_cast<std::uint32_t>(time(nullptr));
    if (const GuestAddr t = arg_word(cpu, 0))
        write_guest(t, now);
    set_result(cpu, now);
}

// r0 is 0 whatever the host answers; tz is never written.
void h_gettimeofday(Cpu& cpu) {
    timeval tv{};
    const GuestAddr out = arg_word(cpu, 0);
    if (gettimeofday(&tv, nullptr) == 0 && out)
        write_guest(out, guest_pair(tv.tv_sec, tv.tv_usec));
    set_result(cpu, 0);
}

void h_clock_gettime(Cpu& cpu) {
    timespec ts{};
    const GuestAddr out = arg_word(cpu, 1);
    const int r = clock_gettime(static_cast<clockid_t>(arg_int(cpu, 0)), &ts);
    if (r == 0 && out)
        write_guest(out, guest_pair(ts.tv_sec, ts.tv_nsec));
    set_result(cpu, static_cast<std::uint32_t>(r));
}

void h_nanosleep(Cpu& cpu) {
    const GuestAddr req = arg_word(cpu, 0);
    const GuestAddr rem = arg_word(cpu, 1);
    timespec request{};
    if (req) {
        GuestTimePair g;
        std::memcpy(&g, guest_ptr(req), sizeof g);
        request.tv_sec = g.sec;
        request.tv_nsec = g.fraction;
    }
    timespec left{};
    const int r = nanosleep(req ? &request : nullptr, rem ? &left : nullptr);
    if (rem)
        write_guest(rem, guest_pair(left.tv_sec, left.tv_nsec));
    set_result(cpu, static_cast<std::uint32_t>(r));
}

// The guest time_t at t converted by Convert into the guest record at out (zone names
// it); r0 = out, or 0 when there is no time or record or the host cannot convert.
template <std::tm* (*Convert)(const std::time_t*, std::tm*)>
void to_calendar(Cpu& cpu, GuestAddr t, GuestAddr out, GuestAddr zone) {
    std::tm host{};
    std::int32_t seconds = 0;
    if (t)
        std::memcpy(&seconds, guest_ptr(t), sizeof seconds);
    const std::time_t when = seconds;
    if (!t || !out || !Convert(&when, &host)) {
        set_result(cpu, 0);
        return;
    }
    guest_tm_from_host(out, host, zone);
    set_result(cpu, out);
}

// The single records that localtime and gmtime return.
GuestAddr localtime_result() {
    static const GuestAddr record = guest_malloc(sizeof(GuestTm));
    return record;
}
GuestAddr gmtime_result() {
    static const GuestAddr record = guest_malloc(sizeof(GuestTm));
    return record;
}

void h_localtime(Cpu& cpu) {
    to_calendar<localtime_r>(cpu, arg_word(cpu, 0), localtime_result(), utc_zone_copy());
}

void h_gmtime(Cpu& cpu) {
    to_calendar<gmtime_r>(cpu, arg_word(cpu, 0), gmtime_result(), utc_zone_copy());
}

void h_localtime_r(Cpu& cpu) {
    to_calendar<localtime_r>(cpu, arg_word(cpu, 0), arg_word(cpu, 1), utc_zone_copy());
}

// The host's gmtime_r has tm_gmtoff 0; the zone is the interned "UTC".
void h_gmtime_r(Cpu& cpu) {
    static const GuestAddr zone = intern_guest_string(utc);
    to_calendar<gmtime_r>(cpu, arg_word(cpu, 0), arg_word(cpu, 1), zone);
}

// The host normalises the record, which goes back into the guest's even when it fails.
void h_mktime(Cpu& cpu) {
    const GuestAddr record = arg_word(cpu, 0);
    std::tm host = host_tm_from_guest(record);
    const std::time_t r = mktime(&host);
    guest_tm_from_host(record, host, utc_zone_copy());
    set_result(cpu, static_cast<std::uint32_t>(r));
}

// %Z names the zone the guest's records name (host_tm_from_guest), not the host's.
void h_strftime(Cpu& cpu) {
    std::tm host = host_tm_from_guest(arg_word(cpu, 3));
    const std::size_t n =
        strftime_l(arg_ptr<char>(cpu, 0), arg_word(cpu, 1), arg_ptr<const char>(cpu, 2), &host, c_locale());
    set_result(cpu, static_cast<std::uint32_t>(n));
}

// Fields the format does not set become 0; tm_gmtoff and tm_zone are not written.
void h_strptime(Cpu& cpu) {
    std::tm host{};
    const char* end = strptime_l(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1), &host, c_locale());
    const std::int32_t fields[9] = {host.tm_sec, host.tm_min, host.tm_hour, host.tm_mday, host.tm_mon,
                                    host.tm_year, host.tm_wday, host.tm_yday, host.tm_isdst};
    write_guest(arg_word(cpu, 2), fields);
    set_result(cpu, to_guest_pointer(end));
}

// User and system times; the fourteen counters stay 0.
void h_getrusage(Cpu& cpu) {
    rusage host{};
    const GuestAddr out = arg_word(cpu, 1);
    const int r = getrusage(static_cast<__rusage_who_t>(arg_int(cpu, 0)), &host);
    if (r == 0 && out)
        write_guest(out, GuestRusage{guest_pair(host.ru_utime.tv_sec, host.ru_utime.tv_usec),
                                     guest_pair(host.ru_stime.tv_sec, host.ru_stime.tv_usec),
                                     {}});
    set_result(cpu, static_cast<std::uint32_t>(r));
}

}  // namespace

void register_time_handlers() {
    hle_register("time", h_time);
    hle_register("gettimeofday", h_gettimeofday);
    hle_register("clock_gettime", h_clock_gettime);
    hle_register("localtime", h_localtime);
    hle_register("gmtime", h_gmtime);
    hle_register("localtime_r", h_localtime_r);
    hle_register("mktime", h_mktime);
    hle_register("strftime", h_strftime);
    hle_register("sleep", forward<sleep>);
    hle_register("usleep", forward<usleep>);
    hle_register("getrusage", h_getrusage);
}

void register_time_misc() { hle_register("nanosleep", h_nanosleep); }

void register_time_extras() {
    hle_register("difftime", forward<difftime>);
    hle_register("tzset", do_nothing);
    hle_register("gmtime_r", h_gmtime_r);
    hle_register("strptime", h_strptime);
}
