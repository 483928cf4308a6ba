#include "support.h"

#include <cstdio>
#include <cstdlib>

#include "core/heap.h"

std::string guest_library_path(const std::string& name) {
    return std::string(RAVIX_GUEST_DIR) + "/lib" + name + "_arm32.so";
}

void test_heap_init() {
    if (!guest_heap_ready() && !guest_heap_init())
        std::abort();
}

std::string hex8(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}
