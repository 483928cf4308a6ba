// The register conventions of the field, array and string handlers that Java cannot see,
// and guest blocks too large for the guest heap; called from guest code through their
// slots.
#include <gtest/gtest.h>

#include <bit>

#include "core/memory/memory.h"
#include "jni/tables/handles.h"
#include "jni/tables/ids.h"
#include "jni_test_env.h"

namespace {

// Uses a base of its own, so a field id cannot equal a fake object or method id of these small
// numbers.
jfieldID fake_field(std::uintptr_t n) { return reinterpret_cast<jfieldID>(0x6c0000000000ull + 16 * n); }

// Neither global nor owned: freeing such a handle makes no DeleteLocalRef call, so it adds nothing
// to the recorded calls.
JniHandle borrowed(std::uintptr_t n) { return jni_make_handle(fake_object(n), false, false); }

const JniHandle obj = borrowed(60);
const JniHandle cls = borrowed(61);

}  // namespace

TEST(JniFields, NarrowResultsClearR1AndObjectResultsLeaveIt) {
    FakeJni& f = jni_test_init();
    const std::uint32_t id = jni_intern_field_id(fake_field(1), "B");
    f.result.b = -1;
    // call_slot gives r1 in the high and r0 in the low 32 bits. The byte -1 is sign-extended to
    // 0xFFFFFFFF in r0, and the zero high half shows that r1 was cleared.
    EXPECT_EQ(call_slot("GetByteField", {obj, id}), 0xFFFFFFFFull);
    f.result.l = nullptr;
    EXPECT_EQ(call_slot("GetObjectField", {obj, id}), std::uint64_t{obj} << 32) << "r1 keeps the object handle";
    EXPECT_EQ(f.count("GetObjectField"), 1u);
}

// env, object and field id take r0 to r2. A 64-bit argument needs an even-numbered register pair,
// so r3 is skipped and the value goes on the stack; 0xBADBAD is put in r3 to show up if a handler
// reads it.
TEST(JniFields, LongAndDoubleValuesComeFromTheStackNotR3) {
    FakeJni& f = jni_test_init();
    f.record_args = 1;
    const std::uint32_t id = jni_intern_field_id(fake_field(2), "J");
    // The low word comes first on the stack, so these two words make 0x1111222233334444. In the
    // next call, 0 and 0x3FF00000 are the two halves of the double 1.0.
    call_slot("SetLongField", {obj, id, 0xBADBAD}, {0x33334444, 0x11112222});
    call_slot("SetStaticDoubleField", {cls, id, 0xBADBAD}, {0, 0x3FF00000});
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_EQ(f.calls[0].args.at(0).j, 0x1111222233334444ll);
    EXPECT_EQ(f.calls[1].args.at(0).d, 1.0);
}

TEST(JniFields, AnInvalidIdZeroesTheResultWithoutAHostCall) {
    FakeJni& f = jni_test_init();
    std::vector<std::string> lines = logged([&] {
        EXPECT_EQ(call_slot("GetByteField", {obj, 0}), 0u);
        // Only r0 is zeroed here; r1 still holds the object handle, as after a successful object
        // read.
        EXPECT_EQ(call_slot("GetObjectField", {obj, 0}), std::uint64_t{obj} << 32);
        call_slot("SetLongField", {obj, 0x7FFFFFFF}, {1, 2});
    });
    EXPECT_TRUE(f.calls.empty());
    EXPECT_TRUE(has_line(lines, "JNI: invalid field id 0"));
    EXPECT_TRUE(has_line(lines, "JNI: invalid field id 2147483647"));
}

// Lengths whose guest block does not fit 32 bits, or the guest heap: 0, an
// OutOfMemoryError pending, and no copy into the missing block.
TEST(JniBlocks, CopiesTooLargeForTheGuestHeapAnswerZeroWithOutOfMemory) {
    FakeJni& f = jni_test_init();
    const JniHandle array = borrowed(62);
    struct Case {
        const char* slot;
        jint length;       // what the host reports
        const char* copy;  // the host call that must not come
        // The full size with its extra element, held in 64 bits. Cut to 32 bits, 0x1FFFFFFF * 8 +
        // 8 = 0x100000000 would become 0 and pass for a tiny block, while 0x1FFFFFFE gives
        // 0xFFFFFFF8, which fits 32 bits and has to fail in the allocation itself.
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {"GetLongArrayElements", 0x7FFFFFFF, "GetLongArrayRegion", 0x7FFFFFFFull * 8 + 8},
        {"GetLongArrayElements", 0x1FFFFFFF, "GetLongArrayRegion", 0x1FFFFFFFull * 8 + 8},  // 4 GB exactly
        {"GetLongArrayElements", 0x1FFFFFFE, "GetLongArrayRegion", 0x1FFFFFFEull * 8 + 8},  // 32 bits, no room
        {"GetStringChars", 0x7FFFFFFF, "GetStringRegion", 0x7FFFFFFFull * 2 + 2},
    };
    for (const Case& c : cases) {
        f.reset();
        f.result.i = c.length;
        // The byte is preset to 0x55, a value that is neither JNI_FALSE nor JNI_TRUE, so the check
        // after the call can tell that isCopy was not written on failure.
        const GuestAddr is_copy = guest_malloc(4);
        *at<std::uint8_t>(is_copy) = 0x55;
        const std::vector<std::string> lines = logged([&] { EXPECT_EQ(call_slot(c.slot, {array, is_copy}) & 0xFFFFFFFF, 0u) << c.slot; });
        EXPECT_EQ(f.count(c.copy), 0u) << c.slot;
        EXPECT_EQ(f.count("ThrowNew"), 1u) << c.slot;
        EXPECT_TRUE(f.pending) << c.slot;
        EXPECT_EQ(*at<std::uint8_t>(is_copy), 0x55) << c.slot;
        EXPECT_TRUE(has_line(lines, std::string("JNI ") + c.slot + ": no guest block of " + std::to_string(c.bytes) +
                                        " bytes"))
            << c.slot;
        guest_free(is_copy);
    }
}

TEST(JniBlocks, ANullArrayOrStringNeverReachesTheHost) {
    FakeJni& f = jni_test_init();
    for (const char* slot : {"GetLongArrayElements", "GetStringChars", "GetArrayLength", "GetStringLength"}) {
        f.reset();
        std::vector<std::string> lines = logged([&] { EXPECT_EQ(call_slot(slot, {0, 0}) & 0xFFFFFFFF, 0u) << slot; });
        // Compares the whole list, so a length or region call on the null reference would fail the
        // test. DeleteLocalRef is the release of the class that FindClass returned.
        ASSERT_EQ(f.names(), (std::vector<std::string>{"FindClass", "ThrowNew", "DeleteLocalRef"})) << slot;
        EXPECT_TRUE(has_line(lines, std::string("JNI ") + slot + ": null ")) << slot;
    }
}
