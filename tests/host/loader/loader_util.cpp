#include "loader_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "runtime/runtime.h"
#include "support.h"

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
std::string scratch_path;

// Removes the scratch directory after the last test (in the test process only, never in
// a death test's child).
class ScratchCleanup : public testing::Environment {
public:
    void TearDown() override {
        if (!scratch_path.empty())
            std::filesystem::remove_all(scratch_path);
    }
};
testing::Environment* const scratch_cleanup = testing::AddGlobalTestEnvironment(new ScratchCleanup);
}  // namespace

const std::string& scratch_dir() {
    if (scratch_path.empty()) {
        char name[] = "/tmp/ravix-loader-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        scratch_path = name;
    }
    return scratch_path;
}

std::string scratch_file(const std::string& name, const Bytes& bytes) {
    const std::string path = scratch_dir() + "/" + name;
    write_bytes(path, bytes);
    return path;
}

Bytes patched_library(const std::string& library,
                      const std::vector<std::pair<std::string, std::string>>& replacements) {
    Bytes bytes = read_bytes(guest_library_path(library));
    EXPECT_FALSE(bytes.empty()) << library;
    for (const auto& [from, to] : replacements) {
        EXPECT_EQ(from.size(), to.size());
        int count = 0;
        for (auto it = bytes.begin();
             (it = std::search(it, bytes.end(), from.begin(), from.end())) != bytes.end(); it += from.size()) {
            std::copy(to.begin(), to.end(), it);
            ++count;
        }
        EXPECT_GT(count, 0) << from << " not found in " << library;
    }
    return bytes;
}

namespace {
// Stands in for the C library's malloc where the registry has none.
void test_malloc(Cpu& cpu) { cpu.r(0) = 0x5A5A0000u | (cpu.r(0) & 0xFFFF); }
}  // namespace

void loader_test_init() {
    static std::once_flag once;
    std::call_once(once, [] {
        test_heap_init();
        runtime_hle_init();
        if (hle_resolve("malloc") == 0)
            hle_register("malloc", test_malloc);
    });
}

LoadResult load_logged(const std::string& path, const std::string& library_name) {
    loader_test_init();
    Module* m = nullptr;
    std::string log = logged([&] { m = elf_load(path.c_str(), library_name.c_str()); });
    return {m, log};
}

const GuestLibs& guest_libs() {
    static const GuestLibs libs = [] {
        loader_test_init();
        GuestLibs l{};
        l.log = logged([&] {
            l.core = elf_load(guest_library_path("ldcore").c_str(), "libldcore.so");
            l.thumb = elf_load(guest_library_path("ldthumb").c_str(), "libldthumb.so");
            l.top = elf_load(guest_library_path("ldtop").c_str(), "libldtop.so");
            for (Module* m : {l.core, l.thumb, l.top})
                if (m)
                    module_run_initializers(*m);
        });
        if (!l.core || !l.thumb || !l.top) {
            std::fprintf(stderr, "guest libraries failed to load:\n%s", l.log.c_str());
            std::abort();
        }
        return l;
    }();
    return libs;
}

GuestAddr symbol(const Module* m, const char* name) {
    const GuestAddr a = module_lookup_symbol(*m, name);
    EXPECT_NE(a, 0u) << m->name << " does not define " << name;
    return a;
}

std::uint64_t call(const Module* m, const char* function, const std::vector<std::uint32_t>& args) {
    const GuestAddr a = symbol(m, function);
    if (a == 0)
        return 0xBAD0BAD0BAD0BAD0ull;
    return call_guest(a, args.data(), static_cast<int>(args.size()));
}

std::uint32_t guest_word(GuestAddr a) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)), 4);
    return v;
}

namespace {
std::uint32_t rd32(const Bytes& b, std::uint32_t off) {
    (void)b.at(off + 3);  // bounds check
    std::uint32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
}  // namespace

ElfInfo parse_elf(const Bytes& bytes) {
    ElfInfo e;
    e.bytes = &bytes;
    e.phoff = rd32(bytes, 28);
    e.phnum = rd32(bytes, 44) & 0xFFFF;
    std::uint32_t lo = 0xFFFFFFFF, hi = 0;
    for (std::uint32_t i = 0; i < e.phnum; ++i) {
        const std::uint32_t ph = e.phoff + 32 * i;
        if (rd32(bytes, ph) == 1) {
            lo = std::min(lo, rd32(bytes, ph + 8) & ~0xFFFu);
            hi = std::max(hi, (rd32(bytes, ph + 8) + rd32(bytes, ph + 20) + 0xFFF) & ~0xFFFu);
        }
    }
    e.span = hi - lo;
    e.dynamic_offset = rd32(bytes, e.ph(2) + 4);
    return e;
}

std::uint32_t ElfInfo::ph(std::uint32_t type, int nth) const {
    for (std::uint32_t i = 0; i < phnum; ++i) {
        const std::uint32_t at = phoff + 32 * i;
        if (rd32(*bytes, at) == type && nth-- == 0)
            return at;
    }
    ADD_FAILURE() << "no program header of type " << type;
    return 0;
}

std::uint32_t ElfInfo::entry(std::uint32_t tag) const {
    for (std::uint32_t at = dynamic_offset;; at += 8) {
        const std::uint32_t t = rd32(*bytes, at);
        if (t == tag)
            return at;
        if (t == 0)
            break;
    }
    ADD_FAILURE() << "no dynamic entry " << tag;
    return 0;
}

std::uint32_t ElfInfo::value(std::uint32_t tag) const { return rd32(*bytes, entry(tag) + 4); }

std::uint32_t ElfInfo::file_offset(std::uint32_t vaddr) const {
    for (std::uint32_t i = 0; i < phnum; ++i) {
        const std::uint32_t at = phoff + 32 * i;
        const std::uint32_t v = rd32(*bytes, at + 8);
        if (rd32(*bytes, at) == 1 && vaddr >= v && vaddr - v < rd32(*bytes, at + 16))
            return vaddr - v + rd32(*bytes, at + 4);
    }
    ADD_FAILURE() << "no file offset for " << vaddr;
    return 0;
}
