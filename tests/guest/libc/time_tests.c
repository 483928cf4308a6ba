/* Time, calendar records, formatting and sleeps. libc_test_calendar runs with the host
 * zone "XST-1": one hour east of Greenwich, no daylight saving. */
#include <errno.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include "harness.h"

/* Tests the guest's clock, calendar, formatting and sleep calls against fixed results. Calendar
   records go through check_fields, which compares nine fields, and check_zone, which expects the
   given offset but the name "UTC" in every case. Many records are filled with a pattern
   beforehand, so a field that a call writes or must leave alone shows up. Clock checks cannot use
   fixed times and test ranges and order instead. The functions at the end let the host read the
   guest's time and start sleeps. */
static void check_fields(const char* label, int index, const struct tm* t, const int want[9]) {
    const int got[9] = {t->tm_sec,  t->tm_min,  t->tm_hour, t->tm_mday, t->tm_mon,
                        t->tm_year, t->tm_wday, t->tm_yday, t->tm_isdst};
    /* The reported index packs the case and the field: 23 is case 2, field 3, which is tm_mday. */
    for (int i = 0; i < 9; ++i)
        check(label, index * 10 + i, (unsigned)got[i], (unsigned)want[i]);
}

static void check_zone(const char* label, int index, const struct tm* t, long gmtoff) {
    check(label, index, (unsigned)t->tm_gmtoff, (unsigned)gmtoff);
    check_str(label, index, t->tm_zone, "UTC");
}

/* mktime normalises out-of-range fields: the input, the time it stands for, the record. */
struct mktime_case {
    /* These follow struct tm's own ranges: mon counts from 0 and year from 1900, so {3, 120} is
       April 2020. */
    int in[6]; /* sec, min, hour, mday, mon, year */
    /* Seconds since the epoch, with the input read as local time one hour ahead of UTC. */
    long want;
    /* In the order of check_fields: the six input fields, then weekday from Sunday as 0, day of
       the year from 0, and the daylight flag. */
    int out[9];
};
/* In the first case 31 April rolls over to 1 May at 12:00 local time, which is 11:00 UTC: 18383
   days of 86400 seconds plus 39600 gives 1588330800. */
static const struct mktime_case mktime_cases[] = {
    /* 31 April 2020 is 1 May */
    {{0, 0, 12, 31, 3, 120}, 1588330800, {0, 0, 12, 1, 4, 120, 5, 121, 0}},
    /* 61 seconds past 23:59 on 31 December 2019 */
    {{61, 59, 23, 31, 11, 119}, 1577833201, {1, 0, 0, 1, 0, 120, 3, 0, 0}},
    /* month 12 is January of the next year */
    {{0, 0, 0, 1, 12, 120}, 1609455600, {0, 0, 0, 1, 0, 121, 5, 0, 0}},
    /* day 0 of March 2020 is 29 February */
    {{0, 0, 0, 0, 2, 120}, 1582930800, {0, 0, 0, 29, 1, 120, 6, 59, 0}},
    /* hour -1 of 1 January 2020 */
    {{0, 0, -1, 1, 0, 120}, 1577829600, {0, 0, 23, 31, 11, 119, 2, 364, 0}},
};

int libc_test_calendar(void) {
    t_checks = 0;
    /* Time 0 is 01:00 on Thursday 1 January 1970 in the host's zone; the UTC table differs only in
       the hour. */
    static const int epoch_local[9] = {0, 0, 1, 1, 0, 70, 4, 0, 0};
    static const int epoch_utc[9] = {0, 0, 0, 1, 0, 70, 4, 0, 0};
    static const int day_later[9] = {0, 0, 1, 2, 0, 70, 5, 1, 0};

    time_t t0 = 0, t1 = 86400;
    /* localtime returns a record it reuses. The pointer is kept on purpose, because later checks
       look through it after further calls. */
    struct tm* first = localtime(&t0);
    check_fields("localtime", 0, first, epoch_local);
    check_zone("localtime zone", 0, first, 3600);
    struct tm* utc = gmtime(&t0);
    check("gmtime own record", 0, utc != first, 1);
    check_fields("gmtime", 0, utc, epoch_utc);
    check_zone("gmtime zone", 0, utc, 0);
    /* The same record again, now with the second time; gmtime did not disturb it. */
    check("localtime same record", 0, (unsigned)localtime(&t1), (unsigned)first);
    /* first was not reassigned. It shows the later day because the second localtime call rewrote
       the record it points to. */
    check_fields("localtime second", 0, first, day_later);
    check("gmtime same record", 0, (unsigned)gmtime(&t1), (unsigned)utc);
    /* gmtime has now converted t1 into its own record, and localtime's hour must still be 1, not
       0. */
    check_fields("localtime kept", 0, first, day_later);

    struct tm mine;
    /* The 0x55 fill makes a field that localtime_r fails to write differ from the expected value. */
    memset(&mine, 0x55, sizeof mine);
    check("localtime_r result", 0, (unsigned)localtime_r(&t0, &mine), (unsigned)&mine);
    check_fields("localtime_r", 0, &mine, epoch_local);
    check_zone("localtime_r zone", 0, &mine, 3600);
    memset(&mine, 0x55, sizeof mine);
    check("gmtime_r result", 0, (unsigned)gmtime_r(&t0, &mine), (unsigned)&mine);
    check_fields("gmtime_r", 0, &mine, epoch_utc);
    check_zone("gmtime_r zone", 0, &mine, 0);
    /* A negative time_t is before 1970: one second before the epoch. */
    time_t before = -1;
    static const int last_second[9] = {59, 59, 23, 31, 11, 69, 3, 364, 0};
    /* One second before the epoch is 23:59:59 on Wednesday 31 December 1969, day 364 counting from
       0. */
    check_fields("gmtime_r negative", 0, gmtime_r(&before, &mine), last_second);

    for (unsigned i = 0; i < COUNT(mktime_cases); ++i) {
        const struct mktime_case* c = &mktime_cases[i];
        struct tm t;
        memset(&t, 0, sizeof t);
        t.tm_sec = c->in[0];
        t.tm_min = c->in[1];
        t.tm_hour = c->in[2];
        t.tm_mday = c->in[3];
        t.tm_mon = c->in[4];
        t.tm_year = c->in[5];
        /* A negative flag asks mktime to work out daylight saving itself; the expected records
           show it replaced by 0. */
        t.tm_isdst = -1;
        check("mktime", i, (unsigned)mktime(&t), (unsigned)c->want);
        check_fields("mktime record", i, &t, c->out);
        check_zone("mktime zone", i, &t, 3600);
    }
    /* mktime of localtime's record gives the time back. */
    time_t now = time(0);
    struct tm round;
    /* mktime is the inverse of localtime_r, not of gmtime_r, so the result equals now only if both
       apply the same zone offset. */
    check("mktime round trip", 0, (unsigned)mktime(localtime_r(&now, &round)), (unsigned)now);
    /* A year the host cannot represent: -1, and the record is still rewritten. */
    struct tm huge;
    memset(&huge, 0, sizeof huge);
    /* The largest int as year, with a month count that carries still more years into it, is beyond
       what tm_year can hold. */
    huge.tm_year = 0x7FFFFFFF;
    huge.tm_mon = 0x7FFFFFFF;
    huge.tm_mday = 1;
    check("mktime overflow", 0, (unsigned)mktime(&huge), 0xFFFFFFFFu);
    /* -1 is also a valid time, so the return value alone proves little. The memset left tm_zone
       null, and reading "UTC" shows that the record was written. */
    check_str("mktime overflow zone", 0, huge.tm_zone, "UTC");

    char text[64];
    memset(text, 'x', sizeof text);
    /* %Z and %z disagree here by design of the expected text: the name is "UTC" while the offset
       is the host zone's +0100. The length is 37, which strftime returns without the terminator. */
    const char* full = "1970-01-01 01:00:00 UTC +0100 Thu Jan";
    check("strftime", 0, (unsigned)strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z %z %a %b", localtime(&t0)),
          (unsigned)strlen(full));
    check_str("strftime text", 0, text, full);
    /* A record with a null zone still prints the guest's zone name. */
    struct tm bare = *gmtime(&t0);
    bare.tm_zone = 0;
    check("strftime %Z", 0, (unsigned)strftime(text, sizeof text, "%Z", &bare), 3);
    check_str("strftime %Z text", 0, text, "UTC");
    wchar_t wide[8];
    check("wcsftime %Z", 0, (unsigned)wcsftime(wide, 8, L"%Z", &bare), 3);
    /* Four wide characters are compared, so the terminator is checked too. */
    check_mem("wcsftime %Z text", 0, wide, L"UTC", 4 * sizeof(wchar_t));
    /* The date needs 11 bytes with its terminator. When 5 are given the result is 0, and the
       buffer's contents are not relied on. */
    check("strftime too small", 0, (unsigned)strftime(text, 5, "%Y-%m-%d", &bare), 0);

    /* Fields the format does not set become 0; tm_gmtoff and tm_zone stay. */
    static const int hour_only[9] = {0, 0, 17, 0, 0, 0, 0, 0, 0};
    const char* parsed = "17 rest";
    memset(&mine, 0x55, sizeof mine);
    /* The returned pointer is just past the last character consumed, at the space after "17". */
    check("strptime end", 0, (unsigned)strptime(parsed, "%H", &mine), (unsigned)(parsed + 2));
    check_fields("strptime", 0, &mine, hour_only);
    /* These two fields still hold the 0x55 fill, which shows that strptime did not write them. */
    check("strptime gmtoff kept", 0, (unsigned)mine.tm_gmtoff, 0x55555555u);
    check("strptime zone kept", 0, (unsigned)mine.tm_zone, 0x55555555u);
    static const int zeros[9] = {0};
    memset(&mine, 0x55, sizeof mine);
    check("strptime fails", 0, (unsigned)strptime("xx", "%H", &mine), 0);
    /* Even a failed parse clears the nine fields, so a caller cannot expect its old values to
       survive. */
    check_fields("strptime failed", 0, &mine, zeros);

    check64("difftime", 0, double_bits(difftime(10, 20)), double_bits(-10.0));
    /* The difference is 2147483648, one more than a 32-bit time_t holds, so the subtraction must
       be done in double. */
    check64("difftime wide", 0, double_bits(difftime(0x7FFFFFFF, -1)), double_bits(2147483648.0));
    return t_checks;
}

int libc_test_clocks(void) {
    t_checks = 0;
    time_t stored = 0;
    time_t now = time(&stored);
    check("time stores", 0, (unsigned)stored, (unsigned)now);
    /* A second may turn over between the two calls, so a difference of 1 is accepted. */
    check("time null", 0, time(0) - now <= 1, 1);

    struct timeval tv = {0, 0};
    /* The fill value must survive the call: gettimeofday succeeds without writing to the zone
       argument. */
    struct timezone tz = {0x5555, 0x5555};
    check("gettimeofday", 0, (unsigned)gettimeofday(&tv, &tz), 0);
    check("gettimeofday seconds", 0, tv.tv_sec - now <= 1, 1);
    check("gettimeofday micro", 0, (unsigned)tv.tv_usec < 1000000u, 1);
    check("gettimeofday zone untouched", 0, (unsigned)tz.tz_minuteswest, 0x5555);
    check("gettimeofday null", 0, (unsigned)gettimeofday(0, 0), 0);

    struct timespec a = {0, 0}, b = {0, 0};
    check("clock_gettime", 0, (unsigned)clock_gettime(CLOCK_MONOTONIC, &a), 0);
    check("clock_gettime", 1, (unsigned)clock_gettime(CLOCK_MONOTONIC, &b), 0);
    /* Nanoseconds are compared only when the seconds are equal. Equal readings pass, since the
       clock may not advance between two calls. */
    check("monotonic", 0, b.tv_sec > a.tv_sec || (b.tv_sec == a.tv_sec && b.tv_nsec >= a.tv_nsec), 1);
    check("clock_gettime nano", 0, (unsigned)a.tv_nsec < 1000000000u, 1);
    check("clock_gettime null", 0, (unsigned)clock_gettime(CLOCK_REALTIME, 0), 0);
    /* A failed call leaves the record alone. */
    struct timespec kept = {0x1234, 0x5678};
    errno = 0;
    check("clock_gettime bad clock", 0, (unsigned)clock_gettime(0x7FFF, &kept), 0xFFFFFFFFu);
    check("clock_gettime errno", 0, (unsigned)errno, EINVAL);
    check("clock_gettime kept", 0, (unsigned)kept.tv_sec, 0x1234);
    check("clock_gettime kept", 1, (unsigned)kept.tv_nsec, 0x5678);

    struct rusage ru;
    /* With this fill an unwritten tv_usec would be far above 1000000 and an unwritten tv_sec
       negative, so the range checks also prove that the times were stored. */
    memset(&ru, 0xAA, sizeof ru);
    check("getrusage", 0, (unsigned)getrusage(RUSAGE_SELF, &ru), 0);
    check("getrusage utime", 0, (unsigned)ru.ru_utime.tv_usec < 1000000u, 1);
    check("getrusage stime", 0, (unsigned)ru.ru_stime.tv_usec < 1000000u, 1);
    check("getrusage utime seconds", 0, ru.ru_utime.tv_sec >= 0, 1);
    /* The 14 long fields from ru_maxrss to the end of the record are walked as an array, which
       relies on their lying next to each other. */
    const long* counters = &ru.ru_maxrss;
    for (int i = 0; i < 14; ++i)
        check("getrusage counter", i, (unsigned)counters[i], 0);
    memset(&ru, 0xAA, sizeof ru);
    errno = 0;
    check("getrusage bad who", 0, (unsigned)getrusage(99, &ru), 0xFFFFFFFFu);
    check("getrusage errno", 0, (unsigned)errno, EINVAL);
    /* The fill is still there, so a rejected call must not touch the caller's record. */
    check("getrusage kept", 0, (unsigned)ru.ru_utime.tv_sec, 0xAAAAAAAAu);
    check("getrusage null", 0, (unsigned)getrusage(RUSAGE_SELF, 0), 0);

    /* One millisecond. rem starts at 7 so that the zeros expected after a full sleep must come
       from the call. */
    struct timespec req = {0, 1000000}, rem = {7, 7};
    check("nanosleep", 0, (unsigned)nanosleep(&req, &rem), 0);
    check("nanosleep rem", 0, (unsigned)rem.tv_sec, 0);
    check("nanosleep rem", 1, (unsigned)rem.tv_nsec, 0);
    check("nanosleep no rem", 0, (unsigned)nanosleep(&req, 0), 0);
    /* The nanosecond field may be at most 999999999, so this is the first value out of range. */
    struct timespec bad = {0, 1000000000};
    errno = 0;
    check("nanosleep bad", 0, (unsigned)nanosleep(&bad, &rem), 0xFFFFFFFFu);
    check("nanosleep bad errno", 0, (unsigned)errno, EINVAL);
    struct timespec negative = {-1, 0};
    errno = 0;
    check("nanosleep negative", 0, (unsigned)nanosleep(&negative, 0), 0xFFFFFFFFu);
    check("nanosleep negative errno", 0, (unsigned)errno, EINVAL);
    check("sleep 0", 0, sleep(0), 0);
    check("usleep", 0, (unsigned)usleep(1000), 0);
    return t_checks;
}

/* For the host: the guest's time, and its sleeps of the given length. */
unsigned libc_time_now(void) { return (unsigned)time(0); }
int libc_nanosleep_us(int us) {
    /* 1500000 microseconds become 1 second and 500000000 nanoseconds. The remainder is at most
       999999, so its product with 1000 fits in an int. A negative us gives a negative field. */
    struct timespec req = {us / 1000000, (us % 1000000) * 1000};
    return nanosleep(&req, 0);
}
int libc_usleep_us(int us) { return usleep((unsigned)us); }
