// Native calls through real stubs, the common entry and the marshaller into real guest
// functions, called from C with the host convention as the Java VM calls them.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "jni/dynreg/dynreg.h"
#include "jni/dynreg/dynreg_arch.h"
#include "jni/tables/frames.h"
#include "jni/tables/handles.h"
#include "runtime/runtime.h"
#include "support.h"

namespace {

// A host JNIEnv of which the marshaller may use NewLocalRef and ExceptionCheck only.
int new_local_refs = 0;
// Entries other than these two stay null, so a marshaller that reached for one would crash here.
// NewLocalRef hands back its argument and counts the call, which lets a test see how often a
// result was given a reference.
JNINativeInterface_ fake_functions = [] {
    JNINativeInterface_ f;
    std::memset(&f, 0, sizeof f);
    f.NewLocalRef = [](JNIEnv*, jobject o) -> jobject {
        ++new_local_refs;
        return o;
    };
    f.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
    return f;
}();
JNIEnv fake_env{&fake_functions};

const Module& natives() {
    static Module* m = [] {
        test_heap_init();
        runtime_hle_init();
        Module* loaded = elf_load(guest_library_path("dynreg").c_str(), "libdynreg.so");
        if (!loaded)
            std::abort();
        return loaded;
    }();
    return *m;
}

// A stub that runs the guest function of that name with the given letters.
template <typename Fn>
Fn stub_for(const char* function, const char* letters, char ret) {
    // letters describes only the arguments after the JNIEnv and the class or object. Nothing here
    // compares it with Fn, so the caller has to keep the two in agreement.
    const GuestAddr address = module_lookup_symbol(natives(), function);
    EXPECT_NE(address, 0u) << function;
    // The stub keeps the record's address and the record is read at call time, so it has to live
    // as long as the stub; it is never freed.
    auto* record = new NativeRecord;
    record->guest_function = address;
    record->letters = letters;
    record->return_letter = ret;
    record->name = std::string("t.") + function;
    return reinterpret_cast<Fn>(dynreg_make_stub(record));
}

// These addresses lie above 4 GiB, for example 0x7f0000001070 for n = 7, so they cannot reach the
// guest in a 32-bit word without a handle.
jobject fake_object(std::uintptr_t n) { return reinterpret_cast<jobject>(0x7f0000001000 + 16 * n); }

const char inc[] = "Java_ravixtest_Natives_inc";  // x + 1

TEST(DynregMarshal, WordLayouts) {
    jclass cls = static_cast<jclass>(fake_object(1));
    auto long_int = stub_for<jlong (*)(JNIEnv*, jclass, jlong, jint)>("Java_ravixtest_Natives_staticLongInt", "JI", 'J');
    EXPECT_EQ(long_int(&fake_env, cls, 0x100000002LL, 7), 3 * 0x100000002LL + 7);
    // Here the int takes r2, and since a 64-bit argument starts at an even register on ARM, r3
    // stays empty and the long goes to the stack. The guest returns int + 5 * long.
    auto int_long = stub_for<jlong (*)(JNIEnv*, jobject, jint, jlong)>("Java_ravixtest_Natives_intLong", "IJ", 'J');
    EXPECT_EQ(int_long(&fake_env, cls, -5, 1LL << 40), 5 * (1LL << 40) - 5);

    // Ten floats are more than the eight vector registers the host uses for arguments, so the last
    // two come from the stack. Each has its own weight, which makes an exchange of two show in the
    // sum.
    auto ten = stub_for<jfloat (*)(JNIEnv*, jclass, float, float, float, float, float, float, float, float, float,
                                   float)>("Java_ravixtest_Natives_tenFloats", "FFFFFFFFFF", 'F');
    float want = 0;
    for (int i = 0; i < 10; ++i)
        want += (0.5f + i) * static_cast<float>(i + 1);
    EXPECT_EQ(ten(&fake_env, cls, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f), want);

    // With the JNIEnv and the class there are nine integer arguments and nine floats, so both
    // kinds run out of host registers and share the stack.
    auto mix = stub_for<jdouble (*)(JNIEnv*, jclass, jint, jint, jint, jint, jint, jint, jint, float, float, float,
                                    float, float, float, float, float, float)>(
        "Java_ravixtest_Natives_sevenIntsNineFloats", "IIIIIIIFFFFFFFFF", 'D');
    double want_mix = 0;
    for (int i = 0; i < 7; ++i)
        want_mix += (10.0 * (i + 1)) * (i + 1);
    for (int i = 0; i < 9; ++i)
        want_mix += (0.25 * (i + 1)) * (i + 101);
    EXPECT_EQ(mix(&fake_env, cls, 10, 20, 30, 40, 50, 60, 70, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f),
              want_mix);
}

#define I10(b) b + 0, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9
#define T10 jint, jint, jint, jint, jint, jint, jint, jint, jint, jint

TEST(DynregMarshal, FiftyNineIntsFitSixtyAreFatal) {
    jclass cls = static_cast<jclass>(fake_object(1));
    // 59 letters with the JNIEnv and the class make 61 guest words. Argument i is 100 + i with
    // weight i + 1, so one misplaced word changes the sum.
    auto fifty_nine = stub_for<jint (*)(JNIEnv*, jclass, T10, T10, T10, T10, T10, jint, jint, jint, jint, jint, jint,
                                        jint, jint, jint)>("Java_ravixtest_Natives_fiftyNine", std::string(59, 'I').c_str(), 'I');
    jint want = 0;
    for (int i = 0; i < 59; ++i)
        want += (100 + i) * (i + 1);
    EXPECT_EQ(fifty_nine(&fake_env, cls, I10(100), I10(110), I10(120), I10(130), I10(140), 150, 151, 152, 153, 154,
                         155, 156, 157, 158),
              want);
    using Sixty = jint (*)(JNIEnv*, jclass, T10, T10, T10, T10, T10, T10);
    EXPECT_DEATH(stub_for<Sixty>("Java_ravixtest_Natives_sixty", std::string(60, 'I').c_str(), 'I')(
                     &fake_env, cls, I10(0), I10(10), I10(20), I10(30), I10(40), I10(50)),
                 "dynreg: too many arguments for t\\.Java_ravixtest_Natives_sixty");
}

struct NarrowCase {
    const char* letters;
    std::uint64_t raw;      // the whole argument register
    std::uint32_t result;   // inc's result: the guest word + 1
};

// The host function type takes a full 64-bit register, which lets dirty upper bits through; the
// marshaller must cut each value to its letter's width. S with 0x17FFF becomes 0x7FFF and inc
// gives 0x8000; B with 0xFF becomes -1 and gives 0.
TEST(DynregMarshal, NarrowArguments) {
    const NarrowCase cases[] = {
        {"Z", 0x100, 1},          {"Z", 0x1FF, 0x100},      {"B", 0xFF, 0},           {"B", 0x7F, 0x80},
        {"C", 0x1FFFF, 0x10000},  {"S", 0xFFFF, 0},         {"S", 0x17FFF, 0x8000},   {"I", 0xFFFFFFFF00000005, 6},
    };
    for (const NarrowCase& c : cases) {
        auto f = stub_for<std::uint32_t (*)(JNIEnv*, jclass, std::uint64_t)>(inc, c.letters, 'I');
        EXPECT_EQ(f(&fake_env, nullptr, c.raw), c.result) << c.letters << " " << std::hex << c.raw;
    }
}

struct ReturnCase {
    char ret;
    std::uint32_t arg;     // inc returns arg + 1 in r0
    std::int64_t integer;  // expected integer result register
};

// r0 is narrowed by the return letter: B with 0x7F returns 0x80, which is -128, and Z with 0xFF
// returns 0x100, whose low byte is 0. V, F and D leave 0 in the integer register.
TEST(DynregMarshal, ReturnLetters) {
    const ReturnCase cases[] = {
        {'Z', 0xFF, 0}, {'Z', 0, 1}, {'B', 0x7F, -128}, {'C', 0x1FFFE, 0xFFFF}, {'S', 0x7FFF, -32768},
        {'I', 0xFFFFFFFE, -1}, {'V', 41, 0}, {'F', 41, 0}, {'D', 41, 0},
    };
    for (const ReturnCase& c : cases) {
        const char letters[] = "I";
        auto as_int = stub_for<std::int64_t (*)(JNIEnv*, jclass, jint)>(inc, letters, c.ret);
        EXPECT_EQ(as_int(&fake_env, nullptr, static_cast<jint>(c.arg)), c.integer) << c.ret;
        // The same call through a double-returning type reads the vector register, which must be 0
        // unless the letter is F or D. For D it holds r1:r0, so the expected 42 also needs r1 to
        // be 0.
        auto as_double = stub_for<double (*)(JNIEnv*, jclass, jint)>(inc, letters, c.ret);
        const std::uint64_t vector = std::bit_cast<std::uint64_t>(as_double(&fake_env, nullptr, static_cast<jint>(c.arg)));
        EXPECT_EQ(vector, c.ret == 'F' || c.ret == 'D' ? c.arg + 1 : 0u) << c.ret;
    }
    auto single = stub_for<float (*)(JNIEnv*, jclass, jint)>(inc, "I", 'F');
    EXPECT_EQ(single(&fake_env, nullptr, std::bit_cast<jint>(1.5f) - 1), 1.5f);
    // r1:r0 of intLong(0, b) = 5b as the bits of a double.
    auto wide = stub_for<double (*)(JNIEnv*, jobject, jint, jlong)>("Java_ravixtest_Natives_intLong", "IJ", 'D');
    // The division drops a remainder, so the result is compared with 5 * b and not with -2.25.
    const std::int64_t b = std::bit_cast<std::int64_t>(-2.25) / 5;
    EXPECT_EQ(std::bit_cast<std::int64_t>(wide(&fake_env, nullptr, 0, b)), 5 * b);
}

TEST(DynregMarshal, ReferencesAndHandles) {
    auto same = stub_for<jobject (*)(JNIEnv*, jclass, jobject)>("Java_ravixtest_Natives_same", "L", 'L');
    const std::size_t live = jni_live_handle_count();
    new_local_refs = 0;
    EXPECT_EQ(same(&fake_env, nullptr, fake_object(7)), fake_object(7));
    EXPECT_EQ(new_local_refs, 1);  // the result got its own reference before the pop
    EXPECT_EQ(same(&fake_env, nullptr, nullptr), nullptr);
    EXPECT_EQ(new_local_refs, 1);
    EXPECT_EQ(jni_live_handle_count(), live);  // the frame released the call's handles
    EXPECT_EQ(jni_frame_depth(), 0u);

    auto is_null = stub_for<jboolean (*)(JNIEnv*, jclass, jobject)>("Java_ravixtest_Natives_isNull", "L", 'Z');
    EXPECT_EQ(is_null(&fake_env, nullptr, nullptr), JNI_TRUE);
    EXPECT_EQ(is_null(&fake_env, nullptr, fake_object(3)), JNI_FALSE);

    auto bad = stub_for<jobject (*)(JNIEnv*, jclass)>("Java_ravixtest_Natives_badHandle", "", 'L');
    testing::internal::CaptureStderr();
    EXPECT_EQ(bad(&fake_env, nullptr), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("JNI: bad guest handle 00001234"), std::string::npos);
}

TEST(DynregStubs, LayoutAndPages) {
    // Each stub made here holds the address of this local, so none may be called after the test
    // returns.
    NativeRecord record;
    auto* first = static_cast<std::uint8_t*>(dynreg_make_stub(&record));
    std::uint64_t words[2];
    std::memcpy(words, first + 16, sizeof words);
    EXPECT_EQ(words[0], reinterpret_cast<std::uintptr_t>(&record));
    EXPECT_EQ(words[1], reinterpret_cast<std::uintptr_t>(&dynreg_entry));
    // A page holds 2048 stubs: filling the current one up and then 2048 more maps
    // exactly two new pages.
    std::size_t pages = dynreg_stub_page_count();
    // Ends with the first stub of a fresh page, however full the page was before. That stub counts
    // as one of the 2048, which is why the next loop starts at 1 and makes 2047.
    while (dynreg_stub_page_count() == pages)
        dynreg_make_stub(&record);
    pages = dynreg_stub_page_count();
    for (int i = 1; i < 2048; ++i)
        dynreg_make_stub(&record);
    EXPECT_EQ(dynreg_stub_page_count(), pages);
    dynreg_make_stub(&record);  // the 2049th of the page
    EXPECT_EQ(dynreg_stub_page_count(), pages + 1);
    // A stub of the first page still works after new pages were mapped.
    auto f = reinterpret_cast<jint (*)(JNIEnv*, jclass, jint)>(first);
    record.guest_function = module_lookup_symbol(natives(), inc);
    record.letters = "I";
    record.return_letter = 'I';
    EXPECT_EQ(f(&fake_env, nullptr, 41), 42);
}

}  // namespace
