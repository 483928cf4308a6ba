// Trampoline stubs: 64 KB read/write/execute pages cut into 32-byte stubs, never freed.
#include <sys/mman.h>

#include <cstring>
#include <mutex>

#include "core/log.h"
#include "jni/dynreg/dynreg.h"
#include "jni/dynreg/dynreg_arch.h"

namespace {

std::mutex stub_mutex;
std::uint8_t* current_page = nullptr;
std::size_t page_used = 0;
std::size_t page_count = 0;

}  // namespace

void* dynreg_make_stub(const NativeRecord* record) {
    std::lock_guard<std::mutex> lock(stub_mutex);
    if (!current_page || page_used + dynreg_stub_size > dynreg_stub_page_size) {
        void* page = mmap(nullptr, dynreg_stub_page_size, PROT_READ | PROT_WRITE | PROT_EXEC,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            log_fatal("dynreg: cannot allocate stubs");
        current_page = static_cast<std::uint8_t*>(page);
        page_used = 0;
        ++page_count;
    }
    std::uint8_t* stub = current_page + page_used;
    page_used += dynreg_stub_size;
    const std::uint64_t words[2] = {reinterpret_cast<std::uintptr_t>(record),
                                    reinterpret_cast<std::uintptr_t>(&dynreg_entry)};
    std::memcpy(stub, dynreg_stub_code, sizeof dynreg_stub_code);
    std::memcpy(stub + 16, words, sizeof words);
    __builtin___clear_cache(reinterpret_cast<char*>(stub), reinterpret_cast<char*>(stub + dynreg_stub_size));
    return stub;
}

std::size_t dynreg_stub_page_count() {
    std::lock_guard<std::mutex> lock(stub_mutex);
    return page_count;
}
