// The guest library of the file-handler tests, libftest (loaded after libctest, whose
// harness imports it shares), and scratch directories with files for it.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/loader/loader.h"
#include "core/types.h"

Module& files_test_module();
// A libftest export; calls one with 32-bit arguments (r0 of the result).
GuestAddr files_symbol(const char* name);
std::uint32_t call_files(const char* name, std::initializer_list<std::uint32_t> args = {});
// run_guest_checks for a libftest test function.
void run_files_checks(const char* name, std::initializer_list<std::uint32_t> args = {});
// A guest heap copy of s (kept for the process).
GuestAddr guest_string(const std::string& s);

// A fresh directory under /tmp (a short path), removed with its contents at scope end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    // path()/name.
    std::string at(const std::string& name) const { return path_ + "/" + name; }
    // Creates path()/name with these bytes; returns its path.
    std::string file(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};
