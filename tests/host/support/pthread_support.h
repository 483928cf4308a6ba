// The pthread test libraries (libptcases, libptstress, libptbench), loaded once per
// process after the registries and the test handlers they import (ptest_*).
#pragma once
#include <cstdint>
#include <vector>

#include "core/loader/loader.h"

struct PthreadTestLibraries {
    Module* cases;
    Module* stress;
    Module* bench;
};

// Heap, registries (with the pthread parts of the misc and extras families), the test
// handlers and the three libraries; the calling thread becomes a guest thread by
// guest_thread_attach. Runs once; later calls return the same modules.
const PthreadTestLibraries& pthread_test_libraries();
// The address of the module's function name; aborts the test when it is missing.
GuestAddr pthread_test_function(const Module& module, const char* name);
// Calls name(out) with out a guest array that starts as in, padded with zeros to n words;
// returns the array's first n words afterwards.
std::vector<std::uint32_t> run_guest_case(const Module& module, const char* name, std::size_t n,
                                          const std::vector<std::uint32_t>& in = {});
