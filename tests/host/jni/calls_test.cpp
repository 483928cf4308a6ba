// The method-call and NewObject handlers, called from guest code through their slots.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <thread>

#include "core/memory/memory.h"
#include "jni/guest_env.h"
#include "jni/tables/handles.h"
#include "jni/tables/ids.h"
#include "jni_test_env.h"

namespace {

// The counter gives each call a fake method of its own (calls1, calls2, ...), so two tests with
// the same signature do not share a method.
std::uint32_t method_id(const char* sig, bool is_static = false) {
    static int n = 0;
    return jni_intern_method_id(fake_method("calls" + std::to_string(++n)), sig, is_static);
}

std::uint32_t lo(std::uint64_t v) { return static_cast<std::uint32_t>(v); }
std::uint32_t hi(std::uint64_t v) { return static_cast<std::uint32_t>(v >> 32); }
std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }
// The float's 32 bits, zero-extended: 1.5f gives 0x3FC00000. This is how a float shows in a jvalue
// read as a 64-bit value whose upper half is zero.
std::uint64_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Borrowed handles of fake objects, as dynreg makes for Java arguments.
JniHandle object_handle(std::uintptr_t n) { return jni_make_handle(fake_object(n), false, false); }

// Reads the arguments of the first recorded call only, and at(0) throws if there is none. Each
// jvalue is read through j, its full 64 bits, so a comparison also covers the bytes that a
// narrower argument leaves unused.
std::vector<std::uint64_t> recorded_args(const FakeJni& f) {
    std::vector<std::uint64_t> out;
    for (const jvalue& v : f.calls.at(0).args)
        out.push_back(static_cast<std::uint64_t>(v.j));
    return out;
}

// n bytes of guest memory holding words.
GuestAddr guest_words(const std::vector<std::uint32_t>& words, std::uint32_t offset = 0) {
    // The block starts on a multiple of 16, so offset alone decides the alignment of the words: 0
    // gives an 8-aligned list, 4 one that is 4 past it. Offset and words together must fit in the
    // 256 bytes.
    const GuestAddr a = guest_memalign(16, 256) + offset;
    std::memcpy(at<void>(a), words.data(), 4 * words.size());
    return a;
}

// The tests recognise what reached the fake by these numbers: 40 is the receiver, 41 the class and
// 42 an object argument.
const JniHandle obj = object_handle(40);
const JniHandle cls = object_handle(41);
const JniHandle arg = object_handle(42);
// The halves differ (low 0x33334444, high 0x11112222), so swapped or misplaced words show up in a
// comparison.
const std::uint64_t J = 0x1111222233334444ull;

}  // namespace

TEST(JniCalls, InvalidMethodIdsAnswerZeroWithoutCallingJava) {
    FakeJni& f = jni_test_init();
    // One past the id interned last, so it is nonzero but has not been handed out.
    const std::uint32_t beyond = method_id("()V") + 1;
    struct Case {
        const char* slot;
        std::vector<std::uint32_t> regs;
        std::uint32_t id;
    };
    // 0x1234 is not a valid handle either. The id has to be checked before the handles are looked
    // up, or a "bad guest handle" line would appear as well.
    const Case cases[] = {
        {"CallIntMethod", {0x1234, 0, 5}, 0},
        {"CallLongMethod", {0x1234, beyond}, beyond},
        {"CallVoidMethodV", {0x1234, 0}, 0},
        {"CallNonvirtualVoidMethod", {0x1234, 0x5678, 0}, 0},
        {"CallStaticDoubleMethodA", {0x1234, 0}, 0},
        {"NewObject", {0x1234, 0}, 0},
    };
    for (const Case& c : cases) {
        f.calls.clear();
        // Starts nonzero, so that the 0 expected below must come from the call.
        std::uint64_t r = 1;
        const std::vector<std::string> lines = logged([&] { r = call_slot(c.slot, c.regs, {9, 9}); });
        EXPECT_EQ(r, 0u) << c.slot;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "JNI: call with invalid method id " + std::to_string(c.id));
        EXPECT_TRUE(has_line(lines, "pc ")) << "crash dump";
        EXPECT_FALSE(has_line(lines, "bad guest handle")) << c.slot;
        EXPECT_TRUE(f.calls.empty()) << c.slot;
    }
}

// 0xAAAA and the stack words lie where arguments would be. With an empty parameter list they must
// be ignored, in the A form too, where 0xAAAA stands in the place of the array address.
TEST(JniCalls, AMethodWithoutParametersGetsANullArgumentPointer) {
    FakeJni& f = jni_test_init();
    call_slot("CallIntMethod", {obj, method_id("()I"), 0xAAAA}, {1, 2});
    call_slot("CallStaticIntMethodA", {cls, method_id("()I"), 0xAAAA});
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_TRUE(f.calls[0].args_null);
    EXPECT_TRUE(f.calls[1].args_null);
}

// regs fills the registers from r1, since r0 holds the environment. Call and CallStatic use r0-r2
// for fixed arguments, which leaves r3 for the first variadic word. CallNonvirtual has one fixed
// argument more, so its variadic words start at SP. A 64-bit value needs an even register pair or
// an 8-aligned stack address, which is where the skipped 0xdead words come from.
TEST(JniCalls, VariadicArgumentsFollowTheArgumentSlots) {
    FakeJni& f = jni_test_init();
    struct Case {
        const char* slot;
        const char* sig;
        std::vector<std::uint32_t> regs;  // the method id goes in its place
        std::vector<std::uint32_t> stack;
        std::vector<std::uint64_t> want;
    };
    // A marker, because the id depends on the case's signature and is interned only in the loop.
    // No case may use this value as a real register argument.
    const std::uint32_t ID = 0xFFFFFFFF;  // replaced by the case's id
    const Case cases[] = {
        // int in r3, the long in the two words at SP.
        {"CallStaticVoidMethod", "(IJ)V", {cls, ID, 11}, {lo(J), hi(J)}, {11, J}},
        // int at SP, the long at SP+8, the last int at SP+16.
        {"CallNonvirtualVoidMethod", "(IJI)V", {obj, cls, ID}, {7, 0xdead, lo(J), hi(J), 9}, {7, J, 9}},
        // a first long skips r3.
        {"CallVoidMethod", "(JI)V", {obj, ID, 0xdead}, {lo(J), hi(J), 5}, {J, 5}},
        // floats come promoted to double and are narrowed.
        {"CallStaticVoidMethod", "(F)V", {cls, ID, 0xdead}, {lo(bits(1.5)), hi(bits(1.5))}, {bits(1.5f)}},
        {"CallStaticVoidMethod", "(IF)V", {cls, ID, 3}, {lo(bits(2.5)), hi(bits(2.5))}, {3, bits(2.5f)}},
        {"CallStaticVoidMethod", "(D)V", {cls, ID, 0xdead}, {lo(bits(-0.1)), hi(bits(-0.1))}, {bits(-0.1)}},
        // narrow types take a whole slot; only their low bits reach Java.
        {"CallStaticVoidMethod", "(ZBCS)V", {cls, ID, 0x1FF}, {0xFFFFFF80, 0x1FFFF, 0x18000},
         {0xFF, 0x80, 0xFFFF, 0x8000}},
        // more than four words.
        {"CallStaticVoidMethod", "(IIIIII)V", {cls, ID, 1}, {2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        // references are looked up.
        {"CallVoidMethod", "(Ljava/lang/Object;[I)V", {obj, ID, arg}, {0},
         {reinterpret_cast<std::uintptr_t>(fake_object(42)), 0}},
    };
    for (const Case& c : cases) {
        f.reset();
        std::vector<std::uint32_t> regs = c.regs;
        for (std::uint32_t& r : regs)
            if (r == ID)
                r = method_id(c.sig);
        // The host function gets a bare jvalue pointer without a count, so the fake has to be told
        // how many arguments to record.
        f.record_args = c.want.size();
        call_slot(c.slot, regs, c.stack);
        // Has to stop the test here: recorded_args reads the first call.
        ASSERT_EQ(f.calls.size(), 1u) << c.sig;
        EXPECT_EQ(recorded_args(f), c.want) << c.slot << " " << c.sig;
    }
}

// Alignment goes by the address of an argument, not by its position in the list. At offset 0 the
// int is at +0 and the double moves from +4 to +8; at offset 4 the int is at +4 and the double is
// already aligned at +8.
TEST(JniCalls, VaListArgumentsAreReadFromGuestMemory) {
    FakeJni& f = jni_test_init();
    struct Case {
        const char* sig;
        std::vector<std::uint32_t> words;
        std::uint32_t offset;  // of the va_list from an 8-aligned address
        std::vector<std::uint64_t> want;
    };
    const Case cases[] = {
        // 8-aligned: the double skips 4 bytes after the int.
        {"(ID)V", {7, 0xdead, lo(bits(3.0)), hi(bits(3.0))}, 0, {7, bits(3.0)}},
        // 4 more than a multiple of 8: the double lies directly behind the int.
        {"(ID)V", {7, lo(bits(3.0)), hi(bits(3.0))}, 4, {7, bits(3.0)}},
        {"(FJ)V", {lo(bits(0.75)), hi(bits(0.75)), lo(J), hi(J)}, 0, {bits(0.75f), J}},
        {"(ZSL)V", {0x101, 0xFFFF8001, arg}, 0, {0x01, 0x8001, reinterpret_cast<std::uintptr_t>(fake_object(42))}},
    };
    for (const Case& c : cases) {
        f.reset();
        f.record_args = c.want.size();
        const GuestAddr list = guest_words(c.words, c.offset);
        call_slot("CallStaticVoidMethodV", {cls, method_id(c.sig), list});
        // The id takes r3 here, so the va_list pointer itself is the first stack word.
        call_slot("CallNonvirtualVoidMethodV", {obj, cls, method_id(c.sig)}, {list});
        ASSERT_EQ(f.calls.size(), 2u);
        EXPECT_EQ(recorded_args(f), c.want) << c.sig << " +" << c.offset;
        // recorded_args looks at the first call only; dropping the checked one brings the
        // nonvirtual call to the front.
        f.calls.erase(f.calls.begin());
        EXPECT_EQ(recorded_args(f), c.want) << "nonvirtual " << c.sig;
    }
}

// Element i lies at 8 * i whatever its type: Z at 0, F at 8, J at 16, the string at 24 and S at
// 32. The upper words of all but the long are filled with junk that must not reach Java.
TEST(JniCalls, JvalueArraysAreReadEightBytesAnElement) {
    FakeJni& f = jni_test_init();
    const GuestAddr array = guest_words({0xFFFFFF01, 0xEEEEEEEE, 0x3F800000, 0xDDDDDDDD, lo(J), hi(J), arg, 0xCCCCCCCC,
                                         0xFFFF8002, 0xBBBBBBBB});
    f.record_args = 5;
    call_slot("CallStaticVoidMethodA", {cls, method_id("(ZFJLjava/lang/String;S)V"), array});
    // A float is passed on as its bits, unconverted; narrower values keep their low bytes.
    const std::vector<std::uint64_t> want{0x01, 0x3F800000, J, reinterpret_cast<std::uintptr_t>(fake_object(42)),
                                          0x8002};
    EXPECT_EQ(recorded_args(f), want);
}

// A 64-bit result takes r0 and r1. A narrower one is widened to r0 and must leave r1 as the caller
// had it.
TEST(JniCalls, ResultsGoToR0AndR1AsAapcsSoftFloat) {
    FakeJni& f = jni_test_init();
    struct Case {
        const char* slot;
        const char* sig;
        jvalue result;
        std::uint64_t want;  // r0 | r1 << 32; r1 is the object handle where it must stay
    };
    // The union is zeroed before one member is set, so no stray bytes stand beside a narrow
    // result.
    auto value = [](auto set) {
        jvalue v{};
        set(v);
        return v;
    };
    // The receiver is passed in r1, so an untouched r1 still holds its handle after the call.
    const std::uint64_t keep_r1 = static_cast<std::uint64_t>(obj) << 32;
    // Signed types are sign-extended: byte -1 becomes 0xFFFFFFFF and short -2 becomes 0xFFFFFFFE.
    // Char is zero-extended, so 0xFFFF stays as it is. For void the fake's 99 must be dropped, and
    // r0 still holds the environment pointer it had on entry.
    const Case cases[] = {
        {"CallBooleanMethod", "()Z", value([](jvalue& v) { v.z = 1; }), 1 | keep_r1},
        {"CallByteMethod", "()B", value([](jvalue& v) { v.b = -1; }), 0xFFFFFFFF | keep_r1},
        {"CallCharMethod", "()C", value([](jvalue& v) { v.c = 0xFFFF; }), 0xFFFF | keep_r1},
        {"CallShortMethod", "()S", value([](jvalue& v) { v.s = -2; }), 0xFFFFFFFE | keep_r1},
        {"CallIntMethod", "()I", value([](jvalue& v) { v.i = -5; }), 0xFFFFFFFB | keep_r1},
        {"CallLongMethod", "()J", value([](jvalue& v) { v.j = 0x100000005; }), 0x100000005},
        {"CallDoubleMethod", "()D", value([](jvalue& v) { v.d = 1.0; }), 0x3FF0000000000000},
        {"CallFloatMethod", "()F", value([](jvalue& v) { v.f = 1.0f; }), 0x3F800000 | keep_r1},
        {"CallVoidMethod", "()V", value([](jvalue& v) { v.j = 99; }), jni_guest_env() | keep_r1},
    };
    for (const Case& c : cases) {
        f.reset();
        f.result = c.result;
        EXPECT_EQ(call_slot(c.slot, {obj, method_id(c.sig)}), c.want) << c.slot;
    }
}

TEST(JniCalls, ObjectResultsBecomeOwningLocalHandles) {
    FakeJni& f = jni_test_init();
    const std::uint32_t id = method_id("()Ljava/lang/Object;");
    // Compared after the null result, which must give handle 0 without creating an entry.
    const std::size_t live = jni_live_handle_count();
    f.result.l = nullptr;
    EXPECT_EQ(lo(call_slot("CallObjectMethod", {obj, id})), 0u);
    EXPECT_EQ(jni_live_handle_count(), live);
    f.result.l = fake_object(43);
    const JniHandle a = lo(call_slot("CallStaticObjectMethodA", {cls, id, 0}));
    const JniHandle b = lo(call_slot("CallNonvirtualObjectMethodV", {obj, cls, id}, {0}));
    // Both calls return the same object, yet each result needs a handle of its own, since the
    // guest deletes them separately.
    EXPECT_NE(a, b);
    EXPECT_EQ(jni_lookup_handle(a), fake_object(43));
    EXPECT_EQ(jni_lookup_handle(b), fake_object(43));
    // Leaves only the deletions in the record: each handle owns a local reference, so freeing it
    // must reach the host's DeleteLocalRef.
    f.calls.clear();
    EXPECT_TRUE(jni_delete_local(a));
    EXPECT_TRUE(jni_delete_local(b));
    EXPECT_EQ(f.count("DeleteLocalRef"), 2u);
}

// The guest never sees the exception as pending. The handler clears it within the call and still
// passes on the fake's result, 7.
TEST(JniCalls, ExceptionsAreDescribedAndClearedBeforeTheResultIsWritten) {
    FakeJni& f = jni_test_init();
    f.throw_next = true;
    f.result.i = 7;
    EXPECT_EQ(lo(call_slot("CallIntMethod", {obj, method_id("()I")})), 7u);
    // Checked before the ExceptionCheck slot is called, so the list holds only what the method
    // call itself did.
    EXPECT_EQ(f.names(), (std::vector<std::string>{"CallIntMethodA", "ExceptionDescribe", "ExceptionClear"}));
    EXPECT_FALSE(f.pending);
    EXPECT_EQ(lo(call_slot("ExceptionCheck", {})), 0u);
}

// The order of the log lines is part of the check: first the two variadic arguments from the
// stack, then the object in r1, then the class in r2. Bad handles do not stop the call; Java gets
// null in their place.
TEST(JniCalls, BadHandlesAreLoggedInArgumentOrderAndPassedAsNull) {
    FakeJni& f = jni_test_init();
    f.record_args = 2;
    const std::uint32_t id = method_id("(Ljava/lang/Object;Ljava/lang/Object;)V");
    const std::vector<std::string> lines =
        logged([&] { call_slot("CallNonvirtualVoidMethod", {0x60, 0x70, id}, {0xFFFF0, 0x50}); });
    EXPECT_EQ(lines, (std::vector<std::string>{"JNI: bad guest handle 000ffff0", "JNI: bad guest handle 00000050",
                                               "JNI: bad guest handle 00000060", "JNI: bad guest handle 00000070"}));
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_EQ(f.calls[0].obj, nullptr);
    EXPECT_EQ(f.calls[0].cls, nullptr);
    EXPECT_EQ(recorded_args(f), (std::vector<std::uint64_t>{0, 0}));
}

// Three families, ten result types and three forms make 90 slots. The variadic, V and A forms of a
// method all have to end in the same host function, the one whose name ends in A.
TEST(JniCalls, EveryCallSlotReachesItsOwnHostFunction) {
    FakeJni& f = jni_test_init();
    const char* types[] = {"Object", "Boolean", "Byte", "Char", "Short", "Int", "Long", "Float", "Double", "Void"};
    const char* letters[] = {"L", "Z", "B", "C", "S", "I", "J", "F", "D", "V"};
    const char* families[] = {"Call", "CallNonvirtual", "CallStatic"};
    // The same argument 77 for two forms: a va_list of one word, and one 8-byte jvalue element
    // whose upper word is junk.
    const GuestAddr word = guest_words({77});
    const GuestAddr array = guest_words({77, 0xFFFFFFFF});
    f.record_args = 1;
    int calls = 0;
    for (int family = 0; family < 3; ++family)
        for (int t = 0; t < 10; ++t)
            for (const char* form : {"", "V", "A"}) {
                f.calls.clear();
                const std::string name = std::string(families[family]) + types[t] + "Method";
                const std::uint32_t id = method_id((std::string("(I)") + letters[t]).c_str(), family == 2);
                // The variadic form takes the value itself; V and A take the guest address it is
                // read from.
                const std::uint32_t first = *form == 0 ? 77 : *form == 'V' ? word : array;
                // With object, class and id in r1-r3, the nonvirtual argument moves to the stack;
                // the other families have it in r3.
                if (family == 1)
                    call_slot((name + form).c_str(), {obj, cls, id}, {first});
                else
                    call_slot((name + form).c_str(), {family == 2 ? cls : obj, id, first});
                ASSERT_EQ(f.calls.size(), 1u) << name << form;
                EXPECT_EQ(f.calls[0].fn, name + "A");
                EXPECT_EQ(f.calls[0].args.at(0).i, 77) << name << form;
                // A static call has no receiver, and a plain virtual call names no class; only the
                // nonvirtual family passes both.
                EXPECT_EQ(f.calls[0].obj, family == 2 ? nullptr : fake_object(40)) << name << form;
                EXPECT_EQ(f.calls[0].cls, family == 0 ? nullptr : fake_object(41)) << name << form;
                ++calls;
            }
    EXPECT_EQ(calls, 90);
}

// The arguments follow the same rules as in method calls: with class and id in r1 and r2, the int
// 5 is in r3 and the long in the two words at SP. The A form reads the same values from 8-byte
// elements.
TEST(JniCalls, NewObjectConstructsThroughNewObjectA) {
    FakeJni& f = jni_test_init();
    const std::uint32_t ctor = method_id("(IJ)V");
    const GuestAddr array = guest_words({5, 0, lo(J), hi(J)});
    f.record_args = 2;
    f.result.l = fake_object(44);
    const JniHandle a = lo(call_slot("NewObject", {cls, ctor, 5}, {lo(J), hi(J)}));
    const JniHandle b = lo(call_slot("NewObjectA", {cls, ctor, array}));
    EXPECT_EQ(jni_lookup_handle(a), fake_object(44));
    EXPECT_EQ(jni_lookup_handle(b), fake_object(44));
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_EQ(f.calls[0].fn, "NewObjectA");
    EXPECT_EQ(f.calls[0].cls, fake_object(41));
    // Covers the variadic call only, as recorded_args reads the first one.
    EXPECT_EQ(recorded_args(f), (std::vector<std::uint64_t>{5, J}));
    jni_delete_local(a);
    jni_delete_local(b);
    // A constructor that throws: the exception is described and cleared, r0 is 0.
    f.reset();
    // Set after the reset, so that it applies to the construction below.
    f.throw_next = true;
    EXPECT_EQ(lo(call_slot("NewObjectV", {cls, method_id("()V"), 0})), 0u);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"NewObjectA", "ExceptionDescribe", "ExceptionClear"}));
}

TEST(JniLookups, MethodIdsAndClasses) {
    FakeJni& f = jni_test_init();
    const GuestAddr name = guest_strdup("present"), missing = guest_strdup("missingOne");
    const GuestAddr sig = guest_strdup("(I)V");
    const std::uint32_t id = lo(call_slot("GetMethodID", {cls, name, sig}));
    EXPECT_NE(id, 0u);
    // Asking again for the same class, name and signature must give the id already interned, not a
    // new one.
    EXPECT_EQ(lo(call_slot("GetMethodID", {cls, name, sig})), id);
    // arg_kinds describes the parameters alone: "(I)V" gives "I", without the result type.
    EXPECT_EQ(jni_method_entry(id).arg_kinds, "I");
    EXPECT_TRUE(jni_method_entry(lo(call_slot("GetStaticMethodID", {cls, guest_strdup("other"), sig}))).is_static);
    std::uint64_t r = 1;
    // A failed lookup answers 0 and logs the name with the signature. The exception that goes with
    // it must not stay pending, which is checked after both kinds of lookup.
    EXPECT_EQ(logged([&] { r = call_slot("GetMethodID", {cls, missing, sig}); }),
              std::vector<std::string>{"JNI GetMethodID(missingOne (I)V) failed"});
    EXPECT_EQ(lo(r), 0u);
    EXPECT_EQ(logged([&] { r = call_slot("GetStaticMethodID", {cls, missing, sig}); }),
              std::vector<std::string>{"JNI GetStaticMethodID(missingOne (I)V) failed"});
    EXPECT_EQ(lo(r), 0u);
    EXPECT_FALSE(f.pending);

    const JniHandle found = lo(call_slot("FindClass", {guest_strdup("a/b/Present")}));
    EXPECT_NE(jni_lookup_handle(found), nullptr);
    // The class comes back as a local handle that the guest has to delete.
    EXPECT_TRUE(jni_delete_local(found));
    EXPECT_EQ(logged([&] { r = call_slot("FindClass", {guest_strdup("a/b/Missing")}); }),
              std::vector<std::string>{"JNI FindClass(a/b/Missing) failed"});
    EXPECT_EQ(lo(r), 0u);
    EXPECT_FALSE(f.pending);
}

TEST(JniReferences, GlobalAndLocalReferenceFunctions) {
    FakeJni& f = jni_test_init();
    // A local handle that owns its reference and belongs to this thread; both matter for the
    // deletions below.
    const JniHandle local = jni_make_handle(fake_object(45), false, true);
    std::uint64_t r = 1;
    // Null is a legitimate argument and gives 0 without a log line, unlike the unknown handle
    // 0x1234 that follows.
    EXPECT_TRUE(logged([&] { r = call_slot("NewGlobalRef", {0}); }).empty());
    EXPECT_EQ(lo(r), 0u);
    EXPECT_EQ(logged([&] { r = call_slot("NewGlobalRef", {0x1234}); }),
              std::vector<std::string>{"JNI: bad guest handle 00001234"});
    EXPECT_EQ(lo(r), 0u);
    const JniHandle global = lo(call_slot("NewGlobalRef", {local}));
    ASSERT_NE(global, 0u);
    // The fake's global reference is the object's address plus 8, so the test can tell that the
    // handle holds the new reference and not the local one.
    const auto global_ref = reinterpret_cast<jobject>(reinterpret_cast<std::uintptr_t>(fake_object(45)) + 8);
    EXPECT_EQ(jni_lookup_handle(global), global_ref);
    // DeleteLocalRef of a global handle or of another thread's local does nothing.
    call_slot("DeleteLocalRef", {global});
    // Joined at once, so the attempt is over before the handles are checked.
    std::thread([&] { call_slot("DeleteLocalRef", {local}); }).join();
    EXPECT_NE(jni_lookup_handle(global), nullptr);
    EXPECT_NE(jni_lookup_handle(local), nullptr);
    f.calls.clear();
    // DeleteGlobalRef frees whatever the handle is, by its own flags.
    call_slot("DeleteGlobalRef", {local});
    call_slot("DeleteGlobalRef", {global});
    // The local handle was passed to DeleteGlobalRef, yet its reference must be released with
    // DeleteLocalRef, the function that matches how it was made.
    EXPECT_EQ(f.names(), (std::vector<std::string>{"DeleteLocalRef", "DeleteGlobalRef"}));
    EXPECT_EQ(jni_lookup_handle(local), nullptr);
    EXPECT_TRUE(logged([&] { r = call_slot("NewGlobalRef", {local}); }).empty());  // freed: 0, silently
    EXPECT_EQ(lo(r), 0u);
    f.calls.clear();
    // A null string pointer gives 0 without a call to the host, as the empty record below shows.
    EXPECT_EQ(lo(call_slot("NewStringUTF", {0})), 0u);
    EXPECT_TRUE(f.calls.empty());
    const JniHandle s = lo(call_slot("NewStringUTF", {guest_strdup("text")}));
    EXPECT_NE(jni_lookup_handle(s), nullptr);
    call_slot("DeleteLocalRef", {s});
    EXPECT_EQ(jni_lookup_handle(s), nullptr);
}
