/*
 * Copies a 32-bit ELF test library segment by segment into guest pages and answers lookups of its
 * symbols, base and size. The first lookup through image() brings up the runtime, loads the copy
 * and registers it as a module and as guest code; later lookups share that one image. No
 * relocations are applied, so the library's code has to run at any base as it stands. The
 * remaining functions collect what a callback writes to descriptor 2 and cut such text into log
 * messages.
 */
#include "cpu_guest_code.h"

#include <elf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "core/cpu/guest_code.h"
#include "core/loader/loader_internal.h"
#include "core/memory/memory.h"
#include "hle_support.h"
#include "support.h"

namespace {

struct Image {
    GuestAddr base = 0;
    std::uint32_t span = 0;
    std::map<std::string, GuestAddr> symbols;
};

Image load_image() {
    const std::string path = guest_library_path("cpu_code");
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(Elf32_Ehdr)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::abort();
    }
    const auto* eh = reinterpret_cast<const Elf32_Ehdr*>(file.data());
    const auto* ph = reinterpret_cast<const Elf32_Phdr*>(file.data() + eh->e_phoff);
    std::uint32_t end = 0;
    for (int i = 0; i < eh->e_phnum; ++i)
        if (ph[i].p_type == PT_LOAD && ph[i].p_vaddr + ph[i].p_memsz > end)
            end = ph[i].p_vaddr + ph[i].p_memsz;
    Image image;
    // Rounds up to whole 4 KiB pages: an end of 0x2345 gives a span of 0x3000, and 0x3000 stays as
    // it is.
    image.span = (end + 0xFFF) & ~0xFFFu;
    image.base = guest_alloc_pages(image.span);
    // Only p_filesz bytes are copied; the rest of a segment's p_memsz keeps what the allocated
    // pages held.
    for (int i = 0; i < eh->e_phnum; ++i)
        if (ph[i].p_type == PT_LOAD)
            std::memcpy(host_ptr<char>(image.base + ph[i].p_vaddr), file.data() + ph[i].p_offset, ph[i].p_filesz);
    const auto* sh = reinterpret_cast<const Elf32_Shdr*>(file.data() + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        // The full symbol table is read, not the dynamic one, so local labels are found too. A
        // library stripped of it gives an empty map, and guest_fn then aborts on every name.
        if (sh[i].sh_type != SHT_SYMTAB)
            continue;
        const auto* syms = reinterpret_cast<const Elf32_Sym*>(file.data() + sh[i].sh_offset);
        const char* names = file.data() + sh[sh[i].sh_link].sh_offset;
        // Nameless and undefined entries have no usable address. st_value is added unchanged,
        // which keeps bit 0 of Thumb functions.
        for (std::uint32_t k = 0; k < sh[i].sh_size / sizeof(Elf32_Sym); ++k)
            if (syms[k].st_name && syms[k].st_shndx != SHN_UNDEF)
                image.symbols[names + syms[k].st_name] = image.base + syms[k].st_value;
    }
    return image;
}

// The image is a module of its own, so crash dumps and exception lines name it.
const Image& image() {
    static const Image loaded = [] {
        // Must precede load_image, which allocates guest pages.
        test_hle_init();
        Image i = load_image();
        auto* m = new Module;
        m->name = "libcpu_code.so";
        m->bias = i.base;
        m->base = i.base;
        m->span = i.span;
        module_register(m);
        guest_code_add(i.base, i.span);
        return i;
    }();
    return loaded;
}

}  // namespace

GuestAddr guest_fn(const std::string& name) {
    auto it = image().symbols.find(name);
    if (it == image().symbols.end()) {
        std::fprintf(stderr, "no guest symbol %s\n", name.c_str());
        std::abort();
    }
    return it->second;
}

GuestAddr guest_code_base() { return image().base; }
std::uint32_t guest_code_span() { return image().span; }

std::string capture_stderr(const std::function<void()>& fn) {
    char path[] = "/tmp/ravix-stderr-XXXXXX";
    const int fd = mkstemp(path);
    std::fflush(stderr);
    // Descriptor 2 belongs to the whole process, so output of other threads during fn is captured
    // too. The flush before the switch keeps earlier text out of the file, and the one after fn
    // gets its buffered text in.
    const int saved = dup(2);
    dup2(fd, 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // The writes left the shared file offset at the end, so reading has to start with a rewind.
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    unlink(path);
    return text;
}

std::vector<std::string> log_messages(const std::string& text) {
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // "ravix P MM-DD HH:MM:SS PID TID message"; PID and TID may be padded.
        int end_of_tid = -1;
        // Every conversion is suppressed, so sscanf returns 0 even on a full match; end_of_tid
        // turning positive is what shows that the whole prefix was read. For "ravix I 01-02
        // 03:04:05 12 34 hi" it becomes 28, and the message starts at 29, after the space. Lines
        // without the prefix, or with nothing after the TID, are dropped.
        if (line.rfind("ravix ", 0) == 0 &&
            std::sscanf(line.c_str(), "%*s %*s %*s %*s %*d %*d%n", &end_of_tid) == 0 && end_of_tid > 0 &&
            static_cast<std::size_t>(end_of_tid) < line.size())
            messages.push_back(line.substr(static_cast<std::size_t>(end_of_tid) + 1));
    }
    return messages;
}
