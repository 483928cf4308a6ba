// dlopen, dlsym, dlerror, dladdr and the exception-index look-ups from guest code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "dl_guest.h"
#include "support.h"

namespace {

using Strings = std::vector<std::string>;

constexpr std::uint32_t rtld_now = 2;

// A null name goes over as guest address 0, which is the guest's dlopen(NULL).
GuestAddr dlopen_name(const char* name) { return call_dl("dlt_dlopen", {name ? guest_text(name) : 0, rtld_now}); }
GuestAddr dlsym_of(GuestAddr handle, const char* name) {
    return call_dl("dlt_dlsym", {handle, name ? guest_text(name) : 0});
}

TEST(Dlopen, EveryCallGivesANewHandleHoldingTheName) {
    const GuestAddr self = dlopen_name(nullptr);
    ASSERT_NE(self, 0u);
    EXPECT_STREQ(host_ptr<char>(self), "");
    const GuestAddr first = dlopen_name("libdltest.so");
    const GuestAddr second = dlopen_name("libdltest.so");
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_STREQ(host_ptr<char>(first), "libdltest.so");
    EXPECT_STREQ(host_ptr<char>(second), "libdltest.so");
    EXPECT_EQ(call_dl("dlt_dlclose", {first}), 0u);
}

struct SymbolCase {
    const char* handle;   // name given to dlopen (null: dlopen(NULL))
    const char* symbol;
    const char* where;    // "registry", "libdltest.so" or "libdlpeer.so"
};

// The registry first, then the libraries in load order; the handle restricts nothing.
const SymbolCase symbol_cases[] = {
    {nullptr, "malloc", "registry"},
    {nullptr, "__page_size", "registry"},
    {"libdlpeer.so", "strpbrk", "registry"},
    {"libdltest.so", "dl_registered", "registry"},
    {"libdltest.so", "dl_both", "libdltest.so"},
    {"libdlpeer.so", "dl_both", "libdltest.so"},
    {nullptr, "dl_peer_only", "libdlpeer.so"},
    {"libdltest.so", "dlt_dlsym", "libdltest.so"},
};

TEST(Dlsym, SearchesTheRegistryThenTheLibrariesInLoadOrder) {
    const DlTestLibraries& libs = dl_test_libraries();
    for (const SymbolCase& c : symbol_cases) {
        SCOPED_TRACE(std::string(c.symbol) + " in " + c.where);
        const std::string where = c.where;
        // The expected address comes from the host side, straight from the registry or from the
        // one library named, so it does not depend on the search under test. For dl_both it is
        // libdltest's copy even where the handle came from opening libdlpeer.so.
        const GuestAddr want = where == "registry"       ? hle_resolve(c.symbol)
                               : where == "libdltest.so" ? module_lookup_symbol(*libs.test, c.symbol)
                                                         : module_lookup_symbol(*libs.peer, c.symbol);
        // Without this a symbol missing on both sides would compare 0 with 0 and pass.
        ASSERT_NE(want, 0u);
        EXPECT_EQ(dlsym_of(dlopen_name(c.handle), c.symbol), want);
    }
}

TEST(Dlsym, WhatItFindsCanBeCalled) {
    const GuestAddr handle = dlopen_name(nullptr);
    // The third word is handed to the function that was found. It matters for malloc below, where
    // 64 is the size of the block.
    EXPECT_EQ(call_dl("dlt_call_found", {handle, guest_text("dl_registered"), 0}), dl_registered_answer);
    EXPECT_EQ(call_dl("dlt_call_found", {handle, guest_text("dl_both"), 0}), 1u);
    EXPECT_EQ(call_dl("dlt_call_found", {handle, guest_text("dl_peer_only"), 0}), 3u);
    const GuestAddr block = call_dl("dlt_call_found", {handle, guest_text("malloc"), 64});
    EXPECT_NE(block, 0u);
    EXPECT_GE(guest_usable_size(block), 64u);
}

struct MissingCase {
    const char* handle;  // dlopen name; "" for dlopen(NULL); null for a handle not from dlopen
    const char* symbol;
    const char* line;
};

const MissingCase missing_cases[] = {
    {"libdltest.so", "no_such_symbol", "dlsym(libdltest.so, no_such_symbol) -> not found"},
    {"", "also_missing", "dlsym(, also_missing) -> not found"},
    {nullptr, "missing_too", "dlsym(?, missing_too) -> not found"},
    {"libdlpeer.so", nullptr, "dlsym(libdlpeer.so, (null)) -> not found"},
};

TEST(Dlsym, FailureLogsAndLeavesTheTextForDlerrorOnce) {
    for (const MissingCase& c : missing_cases) {
        SCOPED_TRACE(c.line);
        // 0x1234 was never handed out by dlopen. The look-up must still fail in the ordinary way,
        // with ? in the log where the name would be.
        const GuestAddr handle =
            !c.handle ? 0x1234 : dlopen_name(std::strlen(c.handle) == 0 ? nullptr : c.handle);
        // Starts as all ones, so the 0 checked below has to come from the call.
        GuestAddr found = ~0u;
        const std::string log = capture_stderr([&] { found = dlsym_of(handle, c.symbol); });
        EXPECT_EQ(found, 0u);
        EXPECT_EQ(log_messages(log), Strings{c.line});
        const GuestAddr text = call_dl("dlt_dlerror");
        ASSERT_NE(text, 0u);
        EXPECT_STREQ(host_ptr<char>(text), "symbol not found");
        // Reading the text clears it: the second dlerror in a row answers null until another
        // look-up fails.
        EXPECT_EQ(call_dl("dlt_dlerror"), 0u);
    }
}

// The guest's Dl_info as four 32-bit words. The pointers in it are guest addresses, so the host's
// own Dl_info, with 64-bit pointers, would not fit.
struct GuestDlInfo {
    std::uint32_t fname, fbase, sname, saddr;
};

TEST(Dladdr, NamesTheLibraryThatHoldsTheAddress) {
    const DlTestLibraries& libs = dl_test_libraries();
    for (const Module* m : {libs.test, libs.peer}) {
        SCOPED_TRACE(m->name);
        // All four words start as ones, which shows that sname and saddr are actively written as 0
        // and not just left alone.
        auto* info = static_cast<GuestDlInfo*>(guest_block(sizeof(GuestDlInfo)));
        *info = {~0u, ~0u, ~0u, ~0u};
        EXPECT_EQ(call_dl_with("dlt_dladdr", module_lookup_symbol(*m, "dl_both"), info), 1u);
        ASSERT_NE(info->fname, 0u);
        EXPECT_EQ(host_ptr<char>(info->fname), m->name);
        EXPECT_EQ(info->fbase, m->bias);
        EXPECT_EQ(info->sname, 0u);
        EXPECT_EQ(info->saddr, 0u);
        const std::uint32_t first_name = info->fname;
        // The last byte of the mapping still belongs to the module: with base 0x10000 and span
        // 0x3000 this asks for 0x12fff.
        EXPECT_EQ(call_dl_with("dlt_dladdr", m->base + m->span - 1, info), 1u);
        EXPECT_EQ(info->fname, first_name) << "one interned name";
    }
}

TEST(Dladdr, OutsideEveryLibraryAnswersZeroAndWritesNothing) {
    const GuestAddr thunk = hle_resolve("malloc");
    const GuestAddr heap = guest_address_of(guest_block(16));
    for (GuestAddr address : {thunk, heap, GuestAddr{0}}) {
        auto* info = static_cast<GuestDlInfo*>(guest_block(sizeof(GuestDlInfo)));
        // Four different values, so that a changed field shows in the memcmp.
        const GuestDlInfo before{1, 2, 3, 4};
        *info = before;
        EXPECT_EQ(call_dl_with("dlt_dladdr", address, info), 0u) << std::hex << address;
        EXPECT_EQ(std::memcmp(info, &before, sizeof *info), 0);
    }
}

TEST(UnwindFindExidx, AnswersFromTheModuleThatHoldsThePc) {
    const Module& m = *dl_test_libraries().test;
    ASSERT_NE(m.exidx, 0u);
    ASSERT_GT(m.exidx_count, 0u);
    // A heap block lies in no module, so it serves as a pc without an exception index.
    const GuestAddr outside = guest_address_of(guest_block(16));
    for (const char* fn : {"dlt_find_exidx", "dlt_dl_find_exidx"}) {
        SCOPED_TRACE(fn);
        // The count is set to 77 before each call that gets it, so the 0 for an unknown pc must
        // have been written by the look-up.
        auto* count = static_cast<std::uint32_t*>(guest_block(4));
        *count = 77;
        EXPECT_EQ(call_dl_with(fn, module_lookup_symbol(m, "dl_both"), count), m.exidx);
        EXPECT_EQ(*count, m.exidx_count);
        EXPECT_EQ(call_dl(fn, {module_lookup_symbol(m, "dl_both"), 0}), m.exidx) << "no count pointer";
        *count = 77;
        EXPECT_EQ(call_dl_with(fn, outside, count), 0u);
        EXPECT_EQ(*count, 0u);
    }
}

TEST(UnwindPersonality, StopsTheUnwindingWithAnInfoLine) {
    dl_test_libraries();
    std::uint32_t r = 0;
    const std::string log = capture_stderr([&] { r = call_dl("dlt_personality"); });
    EXPECT_EQ(r, 9u);
    EXPECT_EQ(log_messages(log), Strings{"__aeabi_unwind_cpp_pr0 called"});
}

}  // namespace
