// HLE name registries, the thunk table and page, and the start-up of the families.
#include "core/hle/hle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/hle/hle_table.h"
#include "core/log.h"
#include "core/memory/memory.h"

ThunkEntry hle_thunk_table[hle_max_thunks];
std::atomic<std::uint32_t> hle_thunk_entries{1};

namespace {

// Written only by the registration families during hle_init, read without a lock after.
std::unordered_map<std::string, HleHandler>& handler_registry() {
    static std::unordered_map<std::string, HleHandler> m;
    return m;
}
std::unordered_map<std::string, GuestAddr>& data_registry() {
    static std::unordered_map<std::string, GuestAddr> m;
    return m;
}

// Guards the thunk index, the page and appends to the thunk table.
std::mutex thunk_mutex;
std::unordered_map<std::string, std::uint32_t>& thunk_index() {
    static std::unordered_map<std::string, std::uint32_t> m;
    return m;
}
GuestAddr thunk_page = 0;
// thunk_page for the JIT's code fetches, published once the page is filled.
std::atomic<GuestAddr> fetch_page{0};
bool keep_existing = false;

void write_guest_word(GuestAddr a, std::uint32_t v) {
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), &v, 4);
}

bool registered(const std::string& name) {
    return handler_registry().count(name) != 0 || data_registry().count(name) != 0;
}

// The thunk of name, made if missing; with the thunk mutex held. Logs the
// unimplemented-import line when it makes a thunk without a handler and `report` is set.
GuestAddr thunk_locked(const char* name, HleHandler handler, bool report) {
    if (auto it = thunk_index().find(name); it != thunk_index().end()) {
        ThunkEntry& e = hle_thunk_table[it->second];
        if (handler && !e.handler.load(std::memory_order_relaxed))
            e.handler.store(handler, std::memory_order_release);
        return thunk_page + 8 * it->second;
    }
    const std::uint32_t n = hle_thunk_entries.load(std::memory_order_relaxed);
    if (thunk_page == 0 || n >= hle_max_thunks)
        log_fatal("too many HLE thunks");
    if (!handler && report)
        log_info("HLE: unimplemented import %s", name);
    ThunkEntry& e = hle_thunk_table[n];
    e.name = strdup(name);
    e.handler.store(handler, std::memory_order_relaxed);
    thunk_index().emplace(name, n);
    const GuestAddr a = thunk_page + 8 * n;
    write_guest_word(a, thunk_svc_word | n);
    write_guest_word(a + 4, thunk_bx_lr_word);
    hle_thunk_entries.store(n + 1, std::memory_order_release);
    return a;
}

}  // namespace

void hle_register(const char* name, HleHandler handler) {
    if (keep_existing && registered(name))
        return;
    handler_registry()[name] = handler;
}

void hle_register_data(const char* name, GuestAddr address) {
    if (keep_existing && registered(name))
        return;
    data_registry()[name] = address;
}

void hle_run_keeping_existing(void (*fn)()) {
    keep_existing = true;
    fn();
    keep_existing = false;
}

GuestAddr hle_resolve(const char* name) {
    if (auto it = data_registry().find(name); it != data_registry().end())
        return it->second;
    if (auto it = handler_registry().find(name); it != handler_registry().end())
        return hle_thunk(name, it->second);
    return 0;
}

GuestAddr hle_thunk(const char* name, HleHandler handler) {
    std::lock_guard<std::mutex> lock(thunk_mutex);
    return thunk_locked(name, handler, false);
}

GuestAddr hle_make_thunk(const char* name, HleHandler handler) {
    if (!handler)
        if (auto it = handler_registry().find(name); it != handler_registry().end())
            handler = it->second;
    std::lock_guard<std::mutex> lock(thunk_mutex);
    return thunk_locked(name, handler, true);
}

GuestAddr hle_thunk_page() {
    std::lock_guard<std::mutex> lock(thunk_mutex);
    return thunk_page;
}

ThunkFetch hle_thunk_fetch(GuestAddr address) {
    const GuestAddr page = fetch_page.load(std::memory_order_acquire);
    const std::uint32_t offset = address - page;
    if (page == 0 || offset >= hle_thunk_page_size)
        return ThunkFetch::outside;
    const std::uint32_t n = offset / 8;
    return n != 0 && n < hle_thunk_entries.load(std::memory_order_acquire) ? ThunkFetch::thunk : ThunkFetch::no_thunk;
}

std::uint32_t hle_thunk_count() { return hle_thunk_entries.load(std::memory_order_acquire); }

const ThunkEntry& hle_thunk_entry(std::uint32_t n) { return hle_thunk_table[n]; }

bool hle_dump_registries(const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f)
        return false;
    for (const auto& [name, handler] : handler_registry())
        std::fprintf(f, "%s\n", name.c_str());
    for (const auto& [name, address] : data_registry())
        std::fprintf(f, "%s\n", name.c_str());
    std::fclose(f);
    return true;
}

void hle_init(std::span<const HleFamily> families) {
    {
        std::lock_guard<std::mutex> lock(thunk_mutex);
        if (thunk_page != 0)
            return;
        thunk_page = guest_alloc_pages(hle_thunk_page_size);
        // Slot 0 and every slot not yet given out hold UDF, so a stray jump into the
        // page stops the guest instead of sliding into the next thunk.
        for (GuestAddr a = thunk_page; a < thunk_page + hle_thunk_page_size; a += 4)
            write_guest_word(a, thunk_udf_word);
        fetch_page.store(thunk_page, std::memory_order_release);
        cpu_install_hle({hle_dispatch_svc, hle_thunk_fetch});
    }
    hle_set_trace(std::getenv("RAVIX_TRACE") != nullptr);

    for (const HleFamily& family : families) {
        if (family.keep_existing)
            hle_run_keeping_existing(family.register_family);
        else
            family.register_family();
    }

    if (const char* path = std::getenv("RAVIX_DUMP_HLE"))
        hle_dump_registries(path);
}
