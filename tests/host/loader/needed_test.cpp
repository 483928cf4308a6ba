// elf_read_needed on good and malformed files, and the guest toolchain's output format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "loader_util.h"
#include "support.h"

namespace {

void set32(Bytes& b, std::uint32_t at, std::uint32_t v) { std::memcpy(&b.at(at), &v, 4); }

struct NeededCase {
    const char* what;
    std::function<void(Bytes&, const ElfInfo&)> mutate;
    std::vector<std::string> needed;
};

TEST(Needed, MalformedFilesGiveAnEmptyList) {
    const Bytes good = read_bytes(guest_library_path("ldtop"));
    const ElfInfo info = parse_elf(good);
    const std::vector<std::string> both = {"libldthumb.so", "libldcore.so"};
    auto cut = [](std::uint32_t n) { return [n](Bytes& b, const ElfInfo&) { b.resize(std::min<std::size_t>(n, b.size())); }; };
    const NeededCase cases[] = {
        {"good", [](Bytes&, const ElfInfo&) {}, both},
        {"empty", cut(0), {}},
        {"truncated magic", cut(3), {}},
        {"truncated header", cut(40), {}},
        {"header only", cut(52), {}},
        {"truncated in the program headers", cut(info.phoff + 70), {}},
        {"truncated in the dynamic section", cut(info.dynamic_offset + 12), {}},
        {"truncated before the terminating entry", cut(info.dynamic_offset + 8 * 5), {}},
        {"truncated in the string table",
         cut(info.file_offset(info.value(5)) + 5), {}},
        {"wrong magic", [](Bytes& b, const ElfInfo&) { b[0] = 0; }, {}},
        {"64-bit class", [](Bytes& b, const ElfInfo&) { b[4] = 2; }, {}},
        {"machine x86", [](Bytes& b, const ElfInfo&) { b[18] = 3; }, {}},
        {"program headers past the end", [](Bytes& b, const ElfInfo&) { set32(b, 28, 0xFFFFFF00); }, {}},
        {"dynamic section past the end",
         [](Bytes& b, const ElfInfo& e) { set32(b, e.ph(2) + 4, static_cast<std::uint32_t>(b.size())); }, {}},
        {"dynamic entry across the end",
         [](Bytes& b, const ElfInfo& e) { set32(b, e.ph(2) + 4, static_cast<std::uint32_t>(b.size() - 4)); }, {}},
        {"string offset past the end", [](Bytes& b, const ElfInfo& e) { set32(b, e.entry(1) + 4, 0xFFFFFF00); }, {}},
        {"second string offset past the end",
         [](Bytes& b, const ElfInfo& e) { set32(b, e.entry(1) + 8 + 4, static_cast<std::uint32_t>(b.size())); }, {}},
        {"name without NUL before the end",
         [](Bytes& b, const ElfInfo& e) {
             b.back() = 'x';
             const std::uint32_t str = e.file_offset(e.value(5));
             set32(b, e.entry(1) + 4, static_cast<std::uint32_t>(b.size() - 1 - str));
         },
         {}},
    };
    int n = 0;
    for (const NeededCase& c : cases) {
        Bytes bytes = good;
        c.mutate(bytes, info);
        const std::string path = scratch_file("libneeded" + std::to_string(++n) + "_arm32.so", bytes);
        EXPECT_EQ(elf_read_needed(path.c_str()), c.needed) << c.what;
    }
    EXPECT_TRUE(elf_read_needed("/nonexistent/lib_arm32.so").empty());
}

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The guest toolchain must keep producing what the loader reads: DT_HASH and REL (never
// RELA) relocations.
TEST(Needed, GuestLibrariesHaveRelRelocationsAndSysvHash) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(RAVIX_GUEST_DIR))
        if (entry.path().string().ends_with("_arm32.so"))
            files.push_back(entry.path());
    files.push_back(fs::path(RAVIX_GUEST_DIR) / "loader" / "libldbench_arm32.so");
    ASSERT_GE(files.size(), 6u);
    const std::vector<std::string> own = {"ldcore", "ldthumb", "ldtop", "lddiv", "ldexidx", "ldbench"};
    for (const fs::path& f : files) {
        const std::string out = run(std::string(RAVIX_READELF) + " -d -r " + f.string() + " 2>&1");
        ASSERT_NE(out.find("Dynamic section"), std::string::npos) << f << "\n" << out;
        EXPECT_NE(out.find("(HASH)"), std::string::npos) << f;
        EXPECT_EQ(out.find("(GNU_HASH)"), std::string::npos) << f;
        EXPECT_EQ(out.find("(RELA)"), std::string::npos) << f;
        EXPECT_EQ(out.find(".rela."), std::string::npos) << f;
        const std::string name = f.filename().string();
        for (const std::string& o : own)
            if (name == "lib" + o + "_arm32.so") {
                EXPECT_TRUE(out.find("(REL)") != std::string::npos || out.find("(JMPREL)") != std::string::npos) << f;
                EXPECT_NE(out.find("R_ARM_"), std::string::npos) << f;
            }
    }
}

}  // namespace
