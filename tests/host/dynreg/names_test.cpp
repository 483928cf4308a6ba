// Export-name decoding and guest signature letters, hostile texts included.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "jni/dynreg/dynreg_names.h"

namespace {

struct DecodeCase {
    std::string name;
    ExportName::Kind kind;
    std::string class_name;
    std::string method;
};

TEST(DynregNames, ExportDecoding) {
    using K = ExportName;
    const DecodeCase cases[] = {
        {"Java_com_example_Game_nativeInit", K::short_name, "com/example/Game", "nativeInit"},
        {"Java_com_example_Game_1Two_run", K::short_name, "com/example/Game_Two", "run"},
        {"Java_com_example_Outer_00024Inner_run", K::short_name, "com/example/Outer$Inner", "run"},
        {"Java_a_b_2c_3d", K::short_name, "a", "b;c[d"},
        {"Java_a_b_000e9c", K::short_name, "a", "b?c"},          // code 0xe9 >= 128
        {"Java_a_b_0005fc", K::short_name, "a", "b_c"},          // same as _1
        {"Java_a_b_0005Fc", K::short_name, "a", "b_c"},          // upper-case hex digits
        {"Java_Game", K::ignored, "", ""},                       // one component
        {"Java_", K::ignored, "", ""},
        {"Jav_a_b", K::ignored, "", ""},
        {"java_a_b", K::ignored, "", ""},
        {"Java_com_example_Game_run__I", K::overloaded, "com/example/Game", "run"},
        {"Java_Game__I", K::ignored, "", ""},                    // overloaded, but one component
        {"Java_a_b_", K::short_name, "a/b", ""},                 // trailing '_' opens a component
        {"Java_a__", K::ignored, "", ""},
        // Escapes cut short by the end of the name never read past it.
        {"Java_a_b_0", K::short_name, "a", std::string("b") + '\0'},
        {"Java_a_b_04", K::short_name, "a", "b\x04"},
        {"Java_a_b_041", K::short_name, "a", "bA"},
        {"Java_a_b_0414", K::short_name, "a", "b?"},
        {"Java_a_b_00041", K::short_name, "a", "bA"},
        {"Java_a_b_0zz_c", K::short_name, "a", std::string("b") + '\0'},  // six characters skipped
    };
    for (const DecodeCase& c : cases) {
        const ExportName d = dynreg_decode_export(c.name);
        EXPECT_EQ(d.kind, c.kind) << c.name;
        if (c.kind == K::ignored)
            continue;
        EXPECT_EQ(d.class_name, c.class_name) << c.name;
        EXPECT_EQ(d.method, c.method) << c.name;
    }
}

TEST(DynregNames, HostileNamesStayInside) {
    // Each name is a prefix of a buffer whose next bytes are hex digits: a decoder that
    // read past the end of the name would take them.
    const std::string_view buffer = "Java_a_b_0FFFF";
    const std::pair<std::size_t, std::string> cases[] = {
        {10, std::string("b") + '\0'}, {11, "b\x0f"}, {12, "b?"}, {13, "b?"}, {14, "b?"},
    };
    for (const auto& [length, method] : cases) {
        const ExportName d = dynreg_decode_export(buffer.substr(0, length));
        EXPECT_EQ(d.kind, ExportName::short_name) << length;
        EXPECT_EQ(d.class_name, "a") << length;
        EXPECT_EQ(d.method, method) << length;
    }
}

struct SigCase {
    const char* sig;
    bool ok;
    std::string letters;
    char ret;
};

TEST(DynregNames, SignatureLetters) {
    const SigCase cases[] = {
        {"(I[JLjava/lang/String;[[Ljava/lang/Object;D)V", true, "ILLLD", 'V'},
        {"()[B", true, "", 'L'},
        {"()Ljava/lang/String;", true, "", 'L'},
        {"(ZBCSIJFD)J", true, "ZBCSIJFD", 'J'},
        {"(I", false, "", 0},                        // no ')'
        {"(Ljava/lang/String)V", false, "", 0},      // 'L' without ';'
        {"(Ljava/lang/String", false, "", 0},
        {"()Ljava/lang/String", false, "", 0},       // return type without ';'
        {"([", false, "", 0},                        // array without its element type
        {"()", false, "", 0},                        // no return type
        {"", false, "", 0},
        {"I)V", false, "", 0},                       // no '('
        {"()VV", false, "", 0},
    };
    for (const SigCase& c : cases) {
        std::string letters = "junk";
        char ret = 0;
        EXPECT_EQ(dynreg_signature_letters(c.sig, letters, ret), c.ok) << c.sig;
        if (!c.ok)
            continue;
        EXPECT_EQ(letters, c.letters) << c.sig;
        EXPECT_EQ(ret, c.ret) << c.sig;
    }
    std::string letters;
    char ret = 0;
    EXPECT_FALSE(dynreg_signature_letters(nullptr, letters, ret));
}

}  // namespace

namespace {

TEST(DynregNames, ExportGroupsAndTheLaterExportWins) {
    ExportGroups groups;
    testing::internal::CaptureStderr();
    const std::pair<const char*, GuestAddr> reported[] = {
        {"Java_com_example_Game_run", 0x1000},
        {"Java_com_example_Game_dup_1name", 0x2000},
        {"Java_com_example_Game_run__I", 0x3000},
        {"Java_Game", 0x4000},
        {"Java_com_example_Game_dup_0005fname", 0x5000},
        {"Java_com_Zed_go", 0x6000},
        {"Java_com_example_Game_zero", 0},
        {"helper", 0x7000},
    };
    for (const auto& [name, address] : reported)
        dynreg_group_export(groups, name, address);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("dynreg: overloaded native Java_com_example_Game_run__I not supported"), std::string::npos);
    EXPECT_EQ(log.find("Java_Game"), std::string::npos);

    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.begin()->first, "com/Zed");  // byte order: 'Z' before 'e'
    const std::vector<ExportEntry>& game = groups.at("com/example/Game");
    ASSERT_EQ(game.size(), 4u);
    EXPECT_EQ(dynreg_pick_export(game, "dup_name"), 0x5000u);  // reported later
    EXPECT_EQ(dynreg_pick_export(game, "run"), 0x1000u);
    EXPECT_EQ(dynreg_pick_export(game, "zero"), 0u);
    EXPECT_EQ(dynreg_pick_export(game, "missing"), 0u);
}

}  // namespace
