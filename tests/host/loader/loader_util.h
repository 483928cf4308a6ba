// Helpers of the loader tests: files and byte patches, log capture, the guest libraries
// loaded once per test process, calls into them.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/loader/loader.h"

using Bytes = std::vector<std::uint8_t>;

Bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const Bytes& bytes);
// A directory of this test process for generated files (made once).
const std::string& scratch_dir();
// Writes bytes to scratch_dir()/name and returns the path.
std::string scratch_file(const std::string& name, const Bytes& bytes);
// Copy of a built guest library with each (from, to) byte string (same length) replaced.
Bytes patched_library(const std::string& library,
                      const std::vector<std::pair<std::string, std::string>>& replacements);

// Guest heap and HLE registry, once per process.
void loader_test_init();

// Loads a file and returns the module and what the loader logged.
struct LoadResult {
    Module* module;
    std::string log;
};
LoadResult load_logged(const std::string& path, const std::string& library_name);

// Everything logged (written to stderr) while fn ran.
template <typename Fn>
std::string logged(Fn&& fn) {
    testing::internal::CaptureStderr();
    fn();
    return testing::internal::GetCapturedStderr();
}

// ldcore, ldthumb and ldtop, loaded in that order with their initializers run, before
// any other module of the test process; log is everything logged meanwhile.
struct GuestLibs {
    Module* core;
    Module* thumb;
    Module* top;
    std::string log;
};
const GuestLibs& guest_libs();

// Address of a symbol the module must define (test failure if missing).
GuestAddr symbol(const Module* m, const char* name);
// Calls a function of the module with 32-bit argument words.
std::uint64_t call(const Module* m, const char* function, const std::vector<std::uint32_t>& args = {});
// The 32-bit word at a guest address.
std::uint32_t guest_word(GuestAddr a);

// ELF32 structure of a good file, for patch tables.
struct ElfInfo {
    std::uint32_t phoff = 0, phnum = 0;
    // File offset of the program header of the first segment of a type, or 0.
    std::uint32_t ph(std::uint32_t type, int nth = 0) const;
    std::uint32_t dynamic_offset = 0;           // file offset of the dynamic entries
    std::uint32_t entry(std::uint32_t tag) const;  // file offset of a dynamic entry
    std::uint32_t value(std::uint32_t tag) const;  // its value
    std::uint32_t file_offset(std::uint32_t vaddr) const;
    std::uint32_t span = 0;
    const Bytes* bytes = nullptr;
};
ElfInfo parse_elf(const Bytes& bytes);
