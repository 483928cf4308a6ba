// Method and field ids.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "jni/tables/ids.h"
#include "jni_test_env.h"

namespace {

jmethodID method(std::uintptr_t n) { return reinterpret_cast<jmethodID>(0x6e0000000000ull + 16 * n); }
jfieldID field(std::uintptr_t n) { return reinterpret_cast<jfieldID>(0x6d0000000000ull + 16 * n); }

struct SignatureCase {
    const char* signature;
    const char* kinds;
    const char* return_type;
};

}  // namespace

TEST(JniIds, SignaturesGiveArgumentKindsAndReturnType) {
    const SignatureCase cases[] = {
        {"(I[JLjava/lang/String;[[Ljava/lang/Object;D)V", "ILLLD", "V"},
        {"()Ljava/lang/String;", "", "Ljava/lang/String;"},
        {"(ZBCSIJFD)[B", "ZBCSIJFD", "[B"},
        {"([[[I[Z)J", "LL", "J"},
        {"(Ljava/lang/Object", "L", ""},
        {"", "", ""},
    };
    for (const SignatureCase& c : cases) {
        std::string kinds, ret;
        jni_parse_method_signature(c.signature, kinds, ret);
        EXPECT_EQ(kinds, c.kinds) << c.signature;
        EXPECT_EQ(ret, c.return_type) << c.signature;
    }
}

TEST(JniIds, MethodEntryTextsAreSharedAndStayPut) {
    jni_test_init();
    const std::uint32_t a = jni_intern_method_id(method(100), "(ILjava/lang/String;)Ljava/lang/String;", false);
    const std::uint32_t b = jni_intern_method_id(method(101), "(Ljava/lang/Object;)Ljava/lang/String;", true);
    const JniMethodEntry ea = jni_method_entry(a);
    EXPECT_EQ(ea.return_type, "Ljava/lang/String;");
    EXPECT_EQ(jni_method_entry(b).return_type.data(), ea.return_type.data());  // one copy of the text
    // Two thousand more ids, from several threads: the first entries keep their texts.
    std::vector<std::thread> threads;
    for (std::uintptr_t t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (std::uintptr_t i = 0; i < 500; ++i)
                jni_intern_method_id(method(1000 + 500 * t + i), "(JJ)[B", false);
        });
    for (std::thread& t : threads)
        t.join();
    const JniMethodEntry again = jni_method_entry(a);
    EXPECT_EQ(again.return_type.data(), ea.return_type.data());
    EXPECT_EQ(again.arg_kinds, "IL");
    const JniMethodEntry last = jni_method_entry(jni_intern_method_id(method(2999), "", false));
    EXPECT_EQ(last.method, method(2999));
    EXPECT_EQ(last.arg_kinds, "JJ");
}

TEST(JniIds, MethodIdsAreInternedOnce) {
    jni_test_init();
    const std::uint32_t a = jni_intern_method_id(method(1), "(I)V", false);
    const std::uint32_t b = jni_intern_method_id(method(2), "(J)Z", true);
    const std::uint32_t c = jni_intern_method_id(method(3), "()D", false);
    EXPECT_GE(a, 1u);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_EQ(jni_intern_method_id(method(2), "(DDD)V", false), b);
    EXPECT_EQ(jni_intern_method_id(nullptr, "(I)V", false), 0u);
    const JniMethodEntry e = jni_method_entry(b);
    EXPECT_EQ(e.method, method(2));
    EXPECT_EQ(e.arg_kinds, "J");  // the first signature stays
    EXPECT_EQ(e.return_type, "Z");
    EXPECT_TRUE(e.is_static);
}

TEST(JniIds, InvalidMethodIdsGiveTheEmptyEntryWithADump) {
    jni_test_init();
    const std::uint32_t beyond = jni_intern_method_id(method(4), "()V", false) + 1;
    for (std::uint32_t id : {0u, beyond}) {
        JniMethodEntry e;
        const std::vector<std::string> lines = logged([&] { e = jni_method_entry(id); });
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "JNI: call with invalid method id " + std::to_string(id));
        EXPECT_TRUE(has_line(lines, "pc ")) << "crash dump";
        EXPECT_EQ(e.method, nullptr);
        EXPECT_EQ(e.return_type, "V");
        EXPECT_EQ(e.arg_kinds, "");
        EXPECT_FALSE(e.is_static);
    }
}

TEST(JniIds, FieldIdsKeepTheFieldKind) {
    jni_test_init();
    const std::pair<const char*, char> cases[] = {{"[I", 'L'}, {"J", 'J'}, {"Ljava/lang/String;", 'L'}, {"Z", 'Z'}};
    std::uintptr_t n = 100;
    for (const auto& [sig, kind] : cases) {
        const std::uint32_t id = jni_intern_field_id(field(++n), sig);
        EXPECT_EQ(jni_intern_field_id(field(n), "D"), id);
        JniFieldEntry e;
        ASSERT_TRUE(jni_field_entry(id, e));
        EXPECT_EQ(e.field, field(n));
        EXPECT_EQ(e.kind, kind) << sig;
    }
    EXPECT_EQ(jni_intern_field_id(nullptr, "I"), 0u);
    JniFieldEntry e;
    EXPECT_EQ(logged([&] { EXPECT_FALSE(jni_field_entry(0, e)); }),
              std::vector<std::string>{"JNI: invalid field id 0"});
}
