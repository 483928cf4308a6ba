/*
 * Builds guest library paths under RAVIX_GUEST_DIR, starts the guest heap, loads libraries and
 * formats addresses for the host tests. A heap or library that fails to come up aborts the
 * process, so callers have no error to check.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>

#include "core/loader/loader.h"
#include "core/memory/memory.h"

std::string guest_library_path(const std::string& name) {
    return std::string(RAVIX_GUEST_DIR) + "/lib" + name + "_arm32.so";
}

void test_heap_init() {
    // An initialised heap is left alone, so repeated calls are harmless.
    if (!guest_heap_ready() && !guest_heap_init())
        std::abort();
}

std::string hex8(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

Module& load_guest_test_library(const std::string& relative_path, const std::string& library_name) {
    const std::string path = std::string(RAVIX_GUEST_DIR) + "/" + relative_path;
    Module* m = elf_load(path.c_str(), library_name.c_str());
    if (!m) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        std::abort();
    }
    return *m;
}

std::uint32_t guest_address_of(const void* p) {
    // Keeps the low 32 bits, which are the whole address only for memory below 4 GiB.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}
