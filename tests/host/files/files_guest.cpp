#include "files_guest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/memory/memory.h"
#include "libc_guest.h"
#include "support.h"

Module& files_test_module() {
    static Module* m = [] {
        libc_test_module();
        return elf_load(guest_library_path("ftest").c_str(), "libftest.so");
    }();
    if (!m) {
        std::fprintf(stderr, "libftest did not load\n");
        std::abort();
    }
    return *m;
}

GuestAddr files_symbol(const char* name) {
    GuestAddr a = module_lookup_symbol(files_test_module(), name);
    EXPECT_NE(a, 0u) << name;
    return a;
}

std::uint32_t call_files(const char* name, std::initializer_list<std::uint32_t> args) {
    std::vector<std::uint32_t> words(args);
    return static_cast<std::uint32_t>(call_guest(files_symbol(name), words.data(), static_cast<int>(words.size())));
}

void run_files_checks(const char* name, std::initializer_list<std::uint32_t> args) {
    run_guest_checks(files_test_module(), name, args);
}

GuestAddr guest_string(const std::string& s) {
    files_test_module();   // the guest heap exists from here on
    return guest_strdup(s.c_str());
}

ScratchDir::ScratchDir() {
    char name[] = "/tmp/ravix-f-XXXXXX";
    if (mkdtemp(name) == nullptr)
        ADD_FAILURE() << "mkdtemp failed";
    path_ = name;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string& name, const std::string& bytes) const {
    const std::string p = at(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}
